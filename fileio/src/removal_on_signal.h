// Removing a named new file when a signal ends the process mid-write
// (POSIX; the file with no name that Linux offers needs none of this).
#ifndef RUVO_FILEIO_REMOVAL_ON_SIGNAL_H
#define RUVO_FILEIO_REMOVAL_ON_SIGNAL_H

#include <string>

namespace ruvo_fileio {
namespace detail {

// While one lives, SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE, where the
// host left them at their default action, first remove the file it owns
// and then take that action. Signals the host handles or ignores are left
// to the host. Once the last one is gone every action it replaced is put
// back exactly as it was (unless the host set another meanwhile), so the
// host's signal state outlives no write. A process forked meanwhile never
// removes its parent's file. Calls from several threads may overlap.
class RemovalOnSignal {
 public:
  RemovalOnSignal();
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

  // `path` (absolute) is about to be created exclusively. Until own() a
  // signal leaves it: the name could turn out to be another's file.
  void reserve(const std::string& path);
  // The file reserved is ours: a signal removes it from now on.
  void own();
  // Nothing to remove any more (renamed, removed, or never created).
  void forget();

 private:
  int m_slot = -1;
};

}  // namespace detail
}  // namespace ruvo_fileio

#endif  // RUVO_FILEIO_REMOVAL_ON_SIGNAL_H
