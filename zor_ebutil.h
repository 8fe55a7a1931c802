#ifndef ZOR_EBUTIL_H
#define ZOR_EBUTIL_H

// Everything the library offers: the JNI call layer, the error model, the
// reflection helper, the typed calls and the installation locator.
#include "errors/cJBLogger.h"
#include "errors/cJBExcept.h"
#include "errors/cJBLoggingExceptionHandler.h"
#include "jni/cJBJNI.h"
#include "typed/cJBTyped.h"
#include "reflection/cJBReflUtil.h"
#include "bridge/Common/Code/LoadZorLibrary.h"
#include "bridge/Common/Code/EBUtils.h"

#endif
