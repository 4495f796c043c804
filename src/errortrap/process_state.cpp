#include "errortrap/process_state.h"

#include <vector>

namespace errortrap {
namespace {

// Pieces join as they are constructed and never leave: they live as long as the process.
std::vector<ProcessWidePiece*>& Registry() {
  static std::vector<ProcessWidePiece*> pieces;
  return pieces;
}

}  // namespace

ProcessWidePiece::ProcessWidePiece() { Registry().push_back(this); }

void RenewProcessState() {
  for (ProcessWidePiece* piece : Registry()) piece->Renew();
}

}  // namespace errortrap
