#pragma once

#include "textfile/host_file.h"

namespace textfile {

/// The host's file services on POSIX calls, in the current directory.
class PosixHostFile : public HostFile {};

}  // namespace textfile
