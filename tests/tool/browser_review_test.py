#!/usr/bin/env python3
"""diff's HTML page in a real browser: browser_review_test.py TOOL DATA SCRATCH

Makes the page and the JSON report of data/review/old.csv -> new.csv, serves
the page from a server of its own on 127.0.0.1, has headless Chromium load
it, and checks the DOM it built: every change of the JSON report is shown,
with its mark and its texts, and no element came from a tag's text. The
server's log and Chromium's net log must show no request but the page's.
A page that does fetch something is caught the same way (the check is
shown to work). Exits 77 (skipped) where Chromium is missing.
"""
import html.parser
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

from invisible_text import with_invisible_escaped as shown

MARKS = {"added": "+++", "removed": "---", "changed": "\u2192",
         "renamed": "\u2192", "moved": "\u21c5"}


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Rows(html.parser.HTMLParser):
    """The table's rows: kind, cells' texts, and each cell's del/ins texts;
    a tag's changes in other columns (the line under it) as its
    "columns": {name: {"del": ..., "ins": ...}}."""

    def __init__(self):
        super().__init__()
        self.rows, self.elements, self.ids, self.links = [], [], [], []
        self.folds = []
        self.row = self.cell = self.part = self.column = None

    def handle_starttag(self, tag, attrs):
        self.elements.append(tag)
        attrs = dict(attrs)
        if tag == "tr":
            self.row = {"kind": attrs.get("data-kind", ""), "cells": []}
            self.column = None
            if "id" in attrs:
                self.ids.append(attrs["id"])
        elif tag == "span" and "data-column" in attrs and self.row:
            self.column = {"del": "", "ins": ""}
            self.row.setdefault("columns", {})[attrs["data-column"]] = \
                self.column
        elif tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])
        elif tag == "td" and self.row is not None:
            self.cell = {"text": "", "del": "", "ins": ""}
        elif tag in ("del", "ins"):
            self.part = tag

    def handle_endtag(self, tag):
        if tag == "tr" and self.row is not None:
            if self.row["kind"] == "fold":
                self.folds.append(self.row["cells"][0]["text"])
            elif self.row["kind"] == "columns" and self.rows:
                self.rows[-1]["columns"] = self.row.get("columns", {})
            elif self.row["cells"]:
                self.rows.append(self.row)
            self.row = None
        elif tag == "td" and self.cell is not None:
            self.row["cells"].append(self.cell)
            self.cell = None
        elif tag in ("del", "ins"):
            self.part = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell["text"] += data
            if self.part:
                self.cell[self.part] += data
                if self.column is not None:
                    self.column[self.part] += data


def serve(folder):
    """A server of the folder on 127.0.0.1; its `requests` lists the paths."""
    requests = []

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=folder, **kwargs)

        def do_GET(self):
            requests.append(self.path)
            super().do_GET()

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, requests


def load(browser, url, scratch, name):
    """The DOM Chromium builds from `url`, and the URLs its net log saw."""
    profile = tempfile.mkdtemp(dir=scratch, prefix="profile-")
    netlog = os.path.join(scratch, name + ".netlog.json")
    flags = ["--headless", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + profile, "--log-net-log=" + netlog,
             # Nothing but this machine is ever reached: every host name
             # fails to resolve, the page's server is an address.
             "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    dom = subprocess.run([browser, *flags, "--dump-dom", url], check=True,
                         capture_output=True, timeout=120).stdout.decode()
    with open(netlog, encoding="utf-8") as log:
        events = json.load(log)
    start = events["constants"]["logEventTypes"]["URL_REQUEST_START_JOB"]
    urls = [e["params"]["url"] for e in events["events"]
            if e["type"] == start and "url" in e.get("params", {})]
    return dom, urls


def requests_of_page(urls, origin):
    return [u for u in urls if u.startswith(origin)]


def check_changes(rows, report, problems):
    by_new = {}
    by_old = {}
    for row in rows:
        old, new = row["cells"][2]["text"], row["cells"][3]["text"]
        if new:
            by_new[int(new)] = row
        elif old:
            by_old[int(old)] = row
    fields = {"model name": 4, "DCS name": 5, "units": 6}
    for change in report["changes"]:
        kind = change["kind"]
        removed = kind == "removed"
        row = (by_old if removed else by_new).get(
            change["old_index"] if removed else change["new_index"])
        what = "%s %r" % (kind, change["key"])
        if row is None:
            problems.append(what + ": no row")
            continue
        mark = row["cells"][0]["text"]
        if MARKS[kind] not in mark:
            problems.append("%s: mark %r" % (what, mark))
        if kind == "moved":
            if row["cells"][2]["text"] != str(change["old_index"]):
                problems.append(what + ": old index not shown")
            continue
        if row["kind"] != kind:
            problems.append("%s: row marked %r" % (what, row["kind"]))
        if change["field"] not in fields:
            # A list's other column (--all-columns), on the line under it.
            cell = row.get("columns", {}).get(change["field"])
            if cell is None:
                problems.append("%s: column %r not shown" % (
                    what, change["field"]))
                continue
        else:
            cell = row["cells"][fields[change["field"]]]
        if kind in ("changed", "renamed"):
            if (cell["del"], cell["ins"]) != (shown(change["old_text"]),
                                              shown(change["new_text"])):
                problems.append("%s: cell shows %r -> %r" % (
                    what, cell["del"], cell["ins"]))
        else:
            text = shown(change["old_text"] if removed else change["new_text"])
            if cell["text"] != text:
                problems.append("%s: cell shows %r, not %r" % (
                    what, cell["text"], text))


def write_list(path, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("Model name,DCS name,Units\n")
        for row in rows:
            f.write(",".join(row) + "\n")


def diff_page(browser, tool, args, scratch, name, what, problems):
    """`diff ARGS` as an HTML page, served from a folder of its own and
    loaded in the browser, and as the JSON report, each change of which the
    page must show: (the DOM, its Rows, the report), or None, the problem
    noted as `what`'s, when diff fails."""
    site = os.path.join(scratch, name)
    os.makedirs(site, exist_ok=True)
    page = os.path.join(site, name + ".html")
    json_report = os.path.join(scratch, name + ".json")
    for fmt, out in (("html", page), ("json", json_report)):
        if subprocess.run([tool, "diff", *args, "--format", fmt, "-o",
                           out]).returncode != 1:
            problems.append("%s: diff --format %s failed" % (what, fmt))
            return None
    with open(json_report, encoding="utf-8") as f:
        report = json.load(f)
    server, _ = serve(site)
    try:
        dom, _ = load(browser, "http://127.0.0.1:%d/%s.html" % (
            server.server_address[1], name), scratch, name)
    finally:
        server.shutdown()
    parser = Rows()
    parser.feed(dom)
    check_changes(parser.rows, report, problems)
    return dom, parser, report


def check_folded(browser, tool, scratch, problems):
    """A longer list: the unchanged tags far from a change are folded, each
    change is linked from the list at the top, and a right-to-left override
    is shown as an escape rather than obeyed."""
    rows = [("t%03d" % k, "FIC-%03d" % k, "kW") for k in range(300)]
    changed = [list(r) for r in rows]
    changed[20][2] = "MW"
    changed[200][1] = "\u202e%03d-CIF" % 200
    del changed[100]
    old = os.path.join(scratch, "long_old.csv")
    new = os.path.join(scratch, "long_new.csv")
    write_list(old, rows)
    write_list(new, changed)
    shown_page = diff_page(browser, tool, [old, new], scratch, "long",
                           "folded page", problems)
    if not shown_page:
        return
    dom, parser, report = shown_page
    if len(parser.rows) != 3 * 7:
        problems.append("folded page: %d rows shown, not 21" % len(parser.rows))
    if len(parser.folds) != 4 or not all("unchanged tags not shown" in f
                                         for f in parser.folds):
        problems.append("folded page: folds %r" % parser.folds)
    targets = ["#" + i for i in parser.ids]
    tags = {(c["kind"], c["key"]) for c in report["changes"]}
    if parser.links != targets or len(targets) != len(tags):
        problems.append("folded page: links %r to rows %r" % (
            parser.links, parser.ids))
    texts = "".join(c["text"] for r in parser.rows for c in r["cells"])
    if "\u202e" in dom or "\\u202E200-CIF" not in texts:
        problems.append("folded page: the right-to-left override is obeyed")


def check_columns(browser, tool, data, scratch, problems):
    """An OPC server's 17-column export compared with --all-columns: a tag
    whose only change is in another column is a change like any other,
    shown with its context and linked from the top."""
    args = [os.path.join(data, "review", "opc_old.csv"),
            os.path.join(data, "review", "opc_new.csv"), "--columns",
            "Address,Tag Name,Eng Units", "--key", "dcs", "--all-columns"]
    shown_page = diff_page(browser, tool, args, scratch, "columns",
                           "columns page", problems)
    if not shown_page:
        return
    _, parser, report = shown_page
    tags = {c["new_index"] for c in report["changes"]}
    if len(parser.links) != len(tags) or parser.links != [
            "#" + i for i in parser.ids]:
        problems.append("columns page: links %r to rows %r for %d tags" % (
            parser.links, parser.ids, len(tags)))
    if not parser.folds:
        problems.append("columns page: nothing folded")


def main():
    tool, data, scratch = sys.argv[1:4]
    browser = chromium()
    if not browser:
        print("SKIPPED: needs chromium")
        return 77
    shutil.rmtree(scratch, ignore_errors=True)
    site = os.path.join(scratch, "site")
    os.makedirs(site)
    old = os.path.join(data, "review", "old.csv")
    new = os.path.join(data, "review", "new.csv")
    page = os.path.join(site, "changes.html")
    for fmt, out in (("html", page), ("json", os.path.join(scratch, "c.json"))):
        status = subprocess.run([tool, "diff", old, new, "--format", fmt,
                                 "-o", out]).returncode
        if status != 1:
            print("FAIL: diff --format %s: status %d" % (fmt, status))
            return 1
    with open(os.path.join(scratch, "c.json"), encoding="utf-8") as f:
        report = json.load(f)
    # The control: the same page with a stylesheet, an image and a script
    # that fetch, and no policy to stop them.
    with open(page, encoding="utf-8") as f:
        leaky = f.read().replace("Content-Security-Policy", "x-none").replace(
            "</body>", '<img src="probe.png"><link rel="stylesheet" '
            'href="probe.css"><script src="probe.js"></script></body>')
    with open(os.path.join(site, "leaky.html"), "w", encoding="utf-8") as f:
        f.write(leaky)

    server, requests = serve(site)
    origin = "http://127.0.0.1:%d/" % server.server_address[1]
    problems = []
    try:
        dom, urls = load(browser, origin + "changes.html", scratch, "page")
        served = list(requests)
        del requests[:]
        _, leaky_urls = load(browser, origin + "leaky.html", scratch, "leaky")
        leaky_served = list(requests)
    finally:
        server.shutdown()

    if served != ["/changes.html"]:
        problems.append("the server saw %r" % served)
    if requests_of_page(urls, origin) != [origin + "changes.html"]:
        problems.append("the net log saw %r" % requests_of_page(urls, origin))
    if len(leaky_served) < 2 or len(requests_of_page(leaky_urls, origin)) < 2:
        problems.append("the control page's requests went unseen: %r, %r" % (
            leaky_served, leaky_urls))

    parser = Rows()
    parser.feed(dom)
    if "img" in parser.elements or "script" in parser.elements:
        problems.append("a tag's text became an element")
    if len(parser.rows) != report["old"]["tags"] + report["summary"]["added"]:
        problems.append("%d rows for %d tags" % (
            len(parser.rows),
            report["old"]["tags"] + report["summary"]["added"]))
    check_changes(parser.rows, report, problems)
    for name in (report["old"]["name"], report["new"]["name"]):
        if name not in dom:
            problems.append("the page does not name " + name)
    if "<img src=x onerror=alert(1)>" not in "".join(
            c["text"] for r in parser.rows for c in r["cells"]):
        problems.append("the markup text is not shown as text")
    check_folded(browser, tool, scratch, problems)
    check_columns(browser, tool, data, scratch, problems)

    for problem in problems:
        print("FAIL: " + problem)
    if not problems:
        print("the page shows %d changes, fetched nothing" %
              len(report["changes"]))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
