/*
 * The machine-dependent part of the JNI headers for 64-bit Windows, as the
 * JNI standard defines it: the host JDK's jni.h includes this file when
 * the library is cross-built for Windows.
 */
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef __int64 jlong;
typedef signed char jbyte;

#endif
