// The one entry FileMaker calls for every plug-in message.
#include "host_state.h"
#include "messages.h"
#include "exports.h"

HOST_EXPORT void FM_CALL FMExternCallProc(FMCallBlock *block) {
  if (block == nullptr) {
    return;
  }
  // Copied before dispatch, so natives that later read the instance id or script entry see this
  // message's block after FileMaker's own block is gone.
  host::rememberCallBlock(*block);
  switch (block->message) {
  case kFMXT_Init:
    host::handleInit(*block);
    break;
  case kFMXT_Idle:
    host::handleIdle(*block);
    break;
  case kFMXT_Shutdown:
    host::handleShutdown(*block);
    break;
  case kFMXT_DoAppPreferences:
    host::handlePreferences(*block);
    break;
  case kFMXT_SessionShutdown:
    host::handleSessionShutdown(*block);
    break;
  case kFMXT_FileShutdown:
    host::handleFileShutdown(*block);
    break;
  case kFMXT_GetString:
    host::handleGetString(*block);
    break;
  // Unlisted codes are ignored, and the block is left unchanged.
  default:
    break;
  }
}
