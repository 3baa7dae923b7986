/*
 * Runs a function on a new thread with a chosen stack size, blocks until it ends and carries its
 * exception back through a Job shared by both threads.
 */
#include "app/startup_thread.h"

#include <pthread.h>

#include <cstring>
#include <exception>

namespace tw::app {
namespace {

struct Job {
  std::function<void()> work;
  std::exception_ptr error;
};

void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  try {
    // An exception leaving a thread's start function would end the process, so it is stored for
    // the caller.
    job->work();
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

Status run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) {
    return fail(std::string("The start-up thread could not be prepared: ") + std::strerror(rc));
  }
  if (int rc = pthread_attr_setstacksize(&attr, stack_bytes); rc != 0) {
    pthread_attr_destroy(&attr);
    return fail(std::string("The start-up thread's stack could not be set: ") + std::strerror(rc));
  }
  // The job lives on this stack frame, which is sound because the join below comes before any
  // return once the thread has started. The join also makes job.error visible here.
  Job job{std::move(work), nullptr};
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return fail(std::string("The start-up thread could not be started: ") + std::strerror(rc));
  pthread_join(thread, nullptr);
  if (job.error) std::rethrow_exception(job.error);
  return {};
}

}  // namespace tw::app
