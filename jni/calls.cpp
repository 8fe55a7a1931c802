#include "jni/detail/frame.h"
