#include "jni/cJBKeepingExceptionHandler.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// A number that names the calling thread and no other, ever. A thread id is
// given again to a thread started after another has ended (glibc hands out
// the same one at once), so the id alone would show a new thread what an
// ended one kept.
std::uint64_t threadSerial() {
  static std::atomic<std::uint64_t> next{0};
  thread_local const std::uint64_t serial = next.fetch_add(1, std::memory_order_relaxed) + 1;
  return serial;
}

}  // namespace

// Kept out of the public header, so that a client compiles it without the
// standard library's threads.
struct cJBKeepingExceptionHandler::Kept {
  // A thread's throwable with the serial of the thread that kept it. The map
  // is keyed by thread id, so an ended thread's entry is replaced by the next
  // thread that gets its id rather than kept for ever.
  struct Entry {
    std::uint64_t serial;
    cJBGlobalRef<jthrowable> throwable;
  };
  std::mutex lock;
  std::map<std::thread::id, Entry> byThread;  // guarded by `lock`
};

cJBKeepingExceptionHandler::cJBKeepingExceptionHandler(cJBExceptionHandler* next)
    : m_pNext(next), m_pKept(new Kept) {}

// Each kept reference is deleted by its owner.
cJBKeepingExceptionHandler::~cJBKeepingExceptionHandler() { delete m_pKept; }

void cJBKeepingExceptionHandler::handleException(jthrowable throwable) {
  try {
    // The check that calls a handler has cleared the exception, so the
    // thread's environment may make the reference.
    cJBThreadScope scope("cJBKeepingExceptionHandler", true);
    Kept::Entry kept{threadSerial(), cJBGlobalRef<jthrowable>(scope.env(), throwable)};
    Kept::Entry replaced{0, {}};
    {
      std::lock_guard<std::mutex> hold(m_pKept->lock);
      // find and emplace rather than operator[], whose piecewise construction
      // would make the library export std::piecewise_construct.
      auto at = m_pKept->byThread.find(std::this_thread::get_id());
      if (at == m_pKept->byThread.end()) {
        m_pKept->byThread.emplace(std::this_thread::get_id(), std::move(kept));
      } else {
        replaced = std::move(at->second);
        at->second = std::move(kept);
      }
    }
    // `replaced` is deleted here, outside the lock.
  } catch (...) {
    // No environment, or no memory for the thread's entry: nothing kept.
  }
  if (m_pNext != nullptr) m_pNext->handleException(throwable);
}

cJBGlobalRef<jthrowable> cJBKeepingExceptionHandler::lastThrowable() const {
  jthrowable kept = nullptr;
  cJBThreadScope scope("cJBKeepingExceptionHandler", true);
  std::lock_guard<std::mutex> hold(m_pKept->lock);
  auto at = m_pKept->byThread.find(std::this_thread::get_id());
  // An entry of an ended thread that had the same id is not this thread's.
  if (at != m_pKept->byThread.end() && at->second.serial == threadSerial()) {
    kept = at->second.throwable.get();
  }
  return cJBGlobalRef<jthrowable>(scope.env(), kept);
}

cJBGlobalRef<jthrowable> cJBKeepingExceptionHandler::takeLastThrowable() {
  cJBGlobalRef<jthrowable> taken;
  cJBGlobalRef<jthrowable> ended;  // an ended thread's, deleted outside the lock
  {
    std::lock_guard<std::mutex> hold(m_pKept->lock);
    auto at = m_pKept->byThread.find(std::this_thread::get_id());
    if (at != m_pKept->byThread.end()) {
      (at->second.serial == threadSerial() ? taken : ended) = std::move(at->second.throwable);
      m_pKept->byThread.erase(at);
    }
  }
  return taken;
}

cJBKeepingExceptionHandler* cJBKeepingExceptionHandler::registered() {
  return dynamic_cast<cJBKeepingExceptionHandler*>(cJBJNI::getExceptionHandler());
}
