#pragma once

/// The host's file services, behind one small interface so that tests can put a
/// fault-injecting host in its place.
namespace textfile {

class HostFile {
 public:
  virtual ~HostFile() = default;
};

}  // namespace textfile
