#include "errors/cJBKeepingExceptionHandler.h"

#include <utility>

cJBKeepingExceptionHandler::cJBKeepingExceptionHandler(cJBExceptionHandler* next)
    : m_pNext(next) {}

cJBKeepingExceptionHandler::~cJBKeepingExceptionHandler() {}  // each owner deletes its own

void cJBKeepingExceptionHandler::handleException(jthrowable throwable) {
  try {
    // The check that calls a handler has cleared the exception, so the
    // thread's environment may make the reference.
    cJBThreadScope scope("cJBKeepingExceptionHandler", true);
    cJBGlobalRef<jthrowable> kept(scope.env(), throwable);
    cJBGlobalRef<jthrowable> replaced;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      cJBGlobalRef<jthrowable>& slot = m_kept[std::this_thread::get_id()];
      replaced = std::move(slot);
      slot = std::move(kept);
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
  std::lock_guard<std::mutex> hold(m_lock);
  auto at = m_kept.find(std::this_thread::get_id());
  if (at != m_kept.end()) kept = at->second.get();
  return cJBGlobalRef<jthrowable>(scope.env(), kept);
}

cJBGlobalRef<jthrowable> cJBKeepingExceptionHandler::takeLastThrowable() {
  cJBGlobalRef<jthrowable> taken;
  std::lock_guard<std::mutex> hold(m_lock);
  auto at = m_kept.find(std::this_thread::get_id());
  if (at != m_kept.end()) {
    taken = std::move(at->second);
    m_kept.erase(at);
  }
  return taken;
}

cJBKeepingExceptionHandler* cJBKeepingExceptionHandler::registered() {
  return dynamic_cast<cJBKeepingExceptionHandler*>(cJBJNI::getExceptionHandler());
}
