// ruvo_RTArchive's ABI guard: the one its clients' headers reference
// (ruvo_abi.h).
#include "ruvo_rtarchive_export.h"

RUVO_ABI_DEFINE_GUARD(ruvo_RTArchive)
