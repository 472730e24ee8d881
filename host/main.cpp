// The desktop program: builds its configuration on a worker thread with an
// 8 MiB stack while the main thread waits, then hands it to the shell, which
// runs the window until it closes. Only fatal start-up failures are reported,
// on standard error.
#include <pthread.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "host/host_config.h"
#include "host/shell/shell.h"

namespace {

using orvalith::host::HostConfig;

constexpr std::size_t CONFIG_STACK = 8 * 1024 * 1024;

struct ConfigJob {
  std::optional<HostConfig> config;
  std::string error;
};

void* buildConfig(void* arg) {
  auto* job = static_cast<ConfigJob*>(arg);
  try {
    job->config = orvalith::host::buildHostConfig();
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "unknown error";
  }
  return nullptr;
}

}  // namespace

int main() {
  ConfigJob job;
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, CONFIG_STACK) != 0 ||
      pthread_create(&thread, &attr, buildConfig, &job) != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
    return 1;
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (!job.config) {
    std::fprintf(stderr, "orvalith: the compiled application context failed during creation: %s\n",
                 job.error.c_str());
    return 1;
  }

  const std::string error = orvalith::host::makeDesktopShell()->run(*job.config);
  if (!error.empty()) {
    std::fprintf(stderr, "orvalith could not start: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
