// The machine-dependent part of the JNI declarations for Windows, which the
// JDK on this machine (a Linux one) does not carry: exports, the VM's
// calling convention (stdcall on 32-bit Windows) and the integer widths.
#ifndef QUILLET_WINDOWS_JNI_MD_H
#define QUILLET_WINDOWS_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef int jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
