#pragma once
// SIGINT and SIGTERM ask the app to quit instead of killing it: the handler only records the
// signal, and the runtime turns it into a quit request after the frame, so the app leaves
// through its ordinary quit path (the quit save included). A second signal ends it at once.

namespace engine {

void InstallQuitSignalHandlers();
// A write past the file size limit (ulimit -f) then fails with EFBIG, which the writer reports
// like a full disk, instead of SIGXFSZ ending the process with nothing said. Called first
// thing, before any file is written.
void IgnoreFileSizeSignal();
// The signal received, 0 when none.
int PendingQuitSignal();

}  // namespace engine
