// The server session of a call in progress, for the hosted side's per-session
// state. 0 is the one shared session of a FileMaker without session ids.
#include "jni_support.h"
#include "session_ids.h"

using namespace services;

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginContext__1sessionId(JNIEnv *, jclass, jlong environment) {
  const fm::CallSession session = fm::callSession(fromHandle<const FMExprEnv>(environment));
  return static_cast<jlong>(session.sessionId);
}
