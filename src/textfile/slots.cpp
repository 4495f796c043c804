#include "textfile/slots.h"

namespace textfile {

void ResetFiles(HostFile&) {}
void CloseAllFiles() {}

}  // namespace textfile
