/*
 * Keeps the host state and the last call block in function-local statics created on first use;
 * only the call block sits behind a mutex, and lastCallBlock hands back a copy.
 */
#include "host_state.h"

#include <mutex>

namespace host {
namespace {

struct CallBlockStore {
  std::mutex mutex;
  std::optional<FMCallBlock> block;
};

CallBlockStore &callBlocks() {
  static CallBlockStore store;
  return store;
}

} // namespace

HostState &state() {
  static HostState instance;
  return instance;
}

void rememberCallBlock(const FMCallBlock &block) {
  CallBlockStore &store = callBlocks();
  std::lock_guard<std::mutex> lock(store.mutex);
  store.block = block;
}

std::optional<FMCallBlock> lastCallBlock() {
  CallBlockStore &store = callBlocks();
  std::lock_guard<std::mutex> lock(store.mutex);
  return store.block;
}

} // namespace host
