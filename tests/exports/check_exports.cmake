# Fails when the library exports a symbol outside its public classes and C
# functions (everything else must stay hidden).
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
include(${CMAKE_CURRENT_LIST_DIR}/allowed_exports.cmake)
set(names "")
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
  list(APPEND names "${name}")
endforeach()
zor_check_exported_names("${names}")
# The wrappers and classes added to the bridge's set are exported too.
foreach(required
    "cJBJNI::GetStringLength" "cJBJNI::PushLocalFrame" "cJBJNI::PopLocalFrame"
    "cJBJNI::CallObjectMethod" "cJBJNI::CallVoidMethodV" "cJBJNI::NewObject"
    "cJBLocalFrame::cJBLocalFrame" "cJBLoggingExceptionHandler::handleException"
    "cJBExcept::getErrorMessage() const" "cJBJNI::NewLocalRef" "cJBJNI::currentEnv"
    "cJBJNI::setJavaVM" "cJBThreadScope::attach" "cJBThreadScope::javaVM"
    "cJBJNI::toStdString" "cJBJNI::toJavaString" "cJBJNI::getExceptionHandler"
    "cJBJNI::toJavaString(JNIEnv_*, std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, int)"
    "cJBJNI::toJavaString(JNIEnv_*, char const*, int)" "cJBJNI::checkPendingException(JNIEnv_*, char const*)"
    "cJBBorrowed::giveBack" "cJBNativeBoundary::raise"
    "cJBKeepingExceptionHandler::handleException"
    "cJBThreadScope::attachUntilThreadExit" "cJBThreadScope::heldEnv" "cJBThreadScope::m_nHeldThreads"
    "cJBJNI::onLoad" "cJBJNI::onUnload" "cJBJNI::useClassLoader" "cJBJNI::noteNativeCaller"
    "cJBClassSlots::noteClass" "cJBClassSlots::noteID" "cJBClassSlots::releaseCollected"
    "cJBNativeBoundary::raise(JNIEnv_*, std::exception const&, char const*)" "cJBJNI::ThrowNew"
    "cJBExcept::exceptionType() const" "cJBExceptStd::what() const" "cJBExceptStd::detail() const"
    "cJBExceptJNIFailureStd::cJBExceptJNIFailureStd(" "cJBExceptJBFatalStd::cJBExceptJBFatalStd("
    "cJBExceptJavaExceptionStd::cJBExceptJavaExceptionStd(" "cJBExceptJavaException::throwable() const"
    "cJBExceptJNIFailureStd::operator=" "cJBExceptJBFatalStd::operator=" "cJBExceptJavaExceptionStd::operator="
    "cJBExceptJavaException::javaClassName" "cJBExceptJavaException::javaMessage"
    "cJBExceptJavaException::javaStackTrace" "typeinfo for cJBExceptJavaExceptionStd"
    "cJBReflMember::~cJBReflMember()" "cJBReflUtil::getMethodMember(" "cJBReflUtil::getFieldMember("
    "cJBReflUtil::getMethodSignature(JNIEnv_*, _jobject*, char const*, char const*, cJBReflFlags)"
    "cJBReflUtil::defaultFlags(cJBReflQuery)")
  string(FIND "${symbols}" "${required}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${required} is not exported")
  endif()
endforeach()
# The rest of the JNI surface, added beside the bridge's set: one member of
# each family, and the vector conversions of the eight types.
foreach(required
    "cJBJNI::IsSameObject" "cJBJNI::GetObjectRefType" "cJBJNI::AllocObject"
    "cJBJNI::MonitorEnter" "cJBJNI::MonitorExit" "cJBJNI::NewDirectByteBuffer"
    "cJBJNI::GetDirectBufferAddress" "cJBJNI::GetDirectBufferCapacity"
    "cJBJNI::GetPrimitiveArrayCritical" "cJBJNI::ReleasePrimitiveArrayCritical"
    "cJBJNI::GetStringCritical" "cJBJNI::ReleaseStringCritical" "cJBJNI::GetStringRegion"
    "cJBJNI::GetStringUTFRegion" "cJBJNI::GetSuperclass" "cJBJNI::IsAssignableFrom"
    "cJBJNI::GetModule" "cJBJNI::FromReflectedMethod" "cJBJNI::FromReflectedField"
    "cJBJNI::ToReflectedMethod" "cJBJNI::ToReflectedField" "cJBJNI::GetJavaVM"
    "cJBJNI::RegisterNatives(JNIEnv_*, _jclass*, JNINativeMethod const*, int)"
    "cJBJNI::UnregisterNatives" "cJBJNI::CallNonvirtualIntMethodA"
    "cJBJNI::CallNonvirtualDoubleMethod(" "cJBJNI::CallNonvirtualVoidMethodV"
    "cJBJNI::CallNonvirtualObjectMethod(" "cJBBorrowed::giveBackCritical"
    "cJBJNI::toJavaArray(JNIEnv_*, std::vector<unsigned char, std::allocator<unsigned char> > const&, int)"
    "cJBJNI::toStdVector(JNIEnv_*, _jdoubleArray*)")
  string(FIND "${symbols}" "${required}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${required} is not exported")
  endif()
endforeach()
