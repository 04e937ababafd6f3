// The start of the targets that need nothing but a quiet log.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unpark::fuzz::QuietLog();
  return 0;
}
