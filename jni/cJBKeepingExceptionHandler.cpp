#include "jni/cJBKeepingExceptionHandler.h"

#include <map>
#include <mutex>
#include <thread>
#include <utility>

// Kept out of the public header, so that a client compiles it without the
// standard library's threads.
struct cJBKeepingExceptionHandler::Kept {
  std::mutex lock;
  std::map<std::thread::id, cJBGlobalRef<jthrowable>> byThread;  // guarded by `lock`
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
    cJBGlobalRef<jthrowable> kept(scope.env(), throwable);
    cJBGlobalRef<jthrowable> replaced;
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
  if (at != m_pKept->byThread.end()) kept = at->second.get();
  return cJBGlobalRef<jthrowable>(scope.env(), kept);
}

cJBGlobalRef<jthrowable> cJBKeepingExceptionHandler::takeLastThrowable() {
  cJBGlobalRef<jthrowable> taken;
  std::lock_guard<std::mutex> hold(m_pKept->lock);
  auto at = m_pKept->byThread.find(std::this_thread::get_id());
  if (at != m_pKept->byThread.end()) {
    taken = std::move(at->second);
    m_pKept->byThread.erase(at);
  }
  return taken;
}

cJBKeepingExceptionHandler* cJBKeepingExceptionHandler::registered() {
  return dynamic_cast<cJBKeepingExceptionHandler*>(cJBJNI::getExceptionHandler());
}
