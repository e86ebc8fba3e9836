// Rows matched to tags by key, as updateList writes them: the rows of a
// key take that key's tags in order, whatever order the archive holds
// them in, and however many rows are out of its order.
#include "ruvo_lists/list_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ruvo_lists/errors.h"

namespace {

using ruvo_lists::ListOptions;
using ruvo_lists::ListRows;

struct Tag {
  std::string model, dcs, units;
};

ListOptions csv() {
  ListOptions options;
  options.format = ruvo_lists::ListFormat::kCsv;
  return options;
}

OvTagArray arrayOf(const std::vector<Tag>& tags) {
  OvTagArray array;
  array.SetTagCount(static_cast<int>(tags.size()));
  for (std::size_t i = 0; i < tags.size(); ++i) {
    array[static_cast<int>(i)].SetModelName(tags[i].model.c_str());
    array[static_cast<int>(i)].SetDCSName(tags[i].dcs.c_str());
    array[static_cast<int>(i)].SetUnits(tags[i].units.c_str());
  }
  return array;
}

// The rows written, as "model,dcs" each: by the naive rule, each row's key
// takes the first tag of that key no earlier row took; the tags no row
// took follow in the archive's order.
std::string expected(const std::vector<std::string>& rowKeys,
                     const std::vector<Tag>& tags) {
  std::map<std::string, std::deque<std::size_t>> byKey;
  for (std::size_t t = 0; t < tags.size(); ++t) byKey[tags[t].dcs].push_back(t);
  std::vector<bool> used(tags.size(), false);
  std::string out = "Model name,DCS name,Units\n";
  for (const std::string& key : rowKeys) {
    auto& queue = byKey[key];
    if (queue.empty()) continue;
    const std::size_t t = queue.front();
    queue.pop_front();
    used[t] = true;
    out += tags[t].model + "," + tags[t].dcs + ",u\n";
  }
  for (std::size_t t = 0; t < tags.size(); ++t)
    if (!used[t]) out += tags[t].model + "," + tags[t].dcs + ",u\n";
  return out;
}

std::string updated(const std::vector<std::string>& rowKeys,
                    const std::vector<Tag>& tags) {
  std::string list = "Model name,DCS name,Units\n";
  for (const std::string& key : rowKeys) list += "old," + key + ",u\n";
  const ListRows rows = ListRows::read("list.csv", std::move(list), csv());
  OvTagArray array = arrayOf(tags);
  std::ostringstream out;
  ruvo_lists::updateList(rows, array, 1, "tags", out);
  return out.str();
}

TEST(ListUpdate, RowsTakeTheirKeysTagsInOrderWhateverTheArchivesOrder) {
  std::mt19937 random(23);
  struct Case {
    const char* what;
    std::size_t rows;
    std::size_t keys;  // distinct keys among the rows
    double gone;       // share of rows whose tag went
    bool shuffled;     // the archive's order another than the list's
  };
  const Case cases[] = {
      {"the same order", 300, 300, 0, false},
      {"the same order, rows gone", 300, 300, 0.1, false},
      {"repeated keys", 300, 40, 0.05, false},
      {"shuffled, repeated keys", 300, 40, 0.05, true},
      {"more rows out of order than are held back", 9000, 9000, 0, true},
      {"many out of order, repeated keys", 9000, 700, 0.02, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rowKeys;
    for (std::size_t r = 0; r < c.rows; ++r)
      rowKeys.push_back("K" + std::to_string(random() % c.keys));
    if (c.keys == c.rows)
      for (std::size_t r = 0; r < c.rows; ++r)
        rowKeys[r] = "K" + std::to_string(r);
    std::vector<Tag> tags;
    for (std::size_t r = 0; r < c.rows; ++r)
      if (std::uniform_real_distribution<>(0, 1)(random) >= c.gone)
        tags.push_back({"m" + std::to_string(r), rowKeys[r], "u"});
    for (int k = 0; k < 5; ++k)
      tags.push_back({"new" + std::to_string(k), "N" + std::to_string(k), "u"});
    if (c.shuffled) std::shuffle(tags.begin(), tags.end(), random);
    for (std::size_t t = 0; t < tags.size(); ++t)
      tags[t].model = "m" + std::to_string(t);
    EXPECT_EQ(updated(rowKeys, tags), expected(rowKeys, tags)) << c.what;
  }
}

// A key waiting for its tag is not given a later one first: the row held
// back comes first among the rows of its key.
TEST(ListUpdate, ARowHeldBackKeepsItsPlaceAmongItsKeysRows) {
  const std::vector<std::string> rowKeys = {"A", "B", "X", "C", "X"};
  const std::vector<Tag> tags = {{"a", "A", "u"},
                                 {"b", "B", "u"},
                                 {"c", "C", "u"},
                                 {"x1", "X", "u"},
                                 {"x2", "X", "u"}};
  EXPECT_EQ(updated(rowKeys, tags), expected(rowKeys, tags));
  EXPECT_EQ(updated(rowKeys, tags),
            "Model name,DCS name,Units\na,A,u\nb,B,u\nx1,X,u\nc,C,u\nx2,X,u\n");
}

}  // namespace
