#ifndef ZOR_EBUTIL_H
#define ZOR_EBUTIL_H

/// \file
/// Everything the library offers: the JNI call layer, the error model, the
/// reflection helper and the installation locator, and the owning C++ layer
/// over the calls (owned references, thread scopes, scoped characters and
/// elements, exceptions across the native boundary, typed calls). Include
/// this header, or the single headers it includes.
#include "errors/cJBLogger.h"
#include "errors/cJBExcept.h"
#include "errors/cJBLoggingExceptionHandler.h"
#include "jni/cJBJNI.h"
#include "jni/cJBThreadScope.h"
#include "jni/cJBRefs.h"
#include "jni/cJBChars.h"
#include "jni/cJBCritical.h"
#include "jni/cJBMonitor.h"
#include "jni/cJBArrays.h"
#include "jni/cJBNative.h"
#include "jni/cJBKeepingExceptionHandler.h"
#include "typed/cJBTyped.h"
#include "typed/cJBNativeMethod.h"
#include "reflection/cJBReflUtil.h"
#include "bridge/Common/Code/LoadZorLibrary.h"
#include "bridge/Common/Code/EBUtils.h"

#endif
