// Test support: running a shell command and taking its output, for tests
// that check what the programs write against independent tools.
#ifndef PLATFORM_TEST_SHELL_H_
#define PLATFORM_TEST_SHELL_H_

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace platform::testing {

// Runs `command` with /bin/sh; its standard output and standard error
// together, and its exit status in *status (-1 when it did not exit).
inline std::string RunShell(const std::string& command, int* status) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  if (pipe == nullptr) {
    *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int raw = pclose(pipe);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// The system's python3, where the distribution's modules are, before one
// earlier on PATH (a pyenv, a virtualenv).
inline std::string SystemPython() {
  return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// RunShell with the directory `dir` as the working directory.
inline std::string RunShellIn(const std::string& dir, const std::string& command, int* status) {
  return RunShell("cd '" + dir + "' && " + command, status);
}

// Writes `script` into `dir` (as script.py) and runs it there with `python`.
inline std::string RunPythonIn(const std::string& dir, const std::string& script, int* status,
                               const std::string& python = SystemPython()) {
  std::ofstream(dir + "/script.py") << script;
  return RunShellIn(dir, "'" + python + "' script.py", status);
}

}  // namespace platform::testing

#endif  // PLATFORM_TEST_SHELL_H_
