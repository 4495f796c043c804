/*
 * Turns an error number into its message by a linear search of a constant table, with one fixed
 * text for the numbers the table lacks.
 */
#include "errortrap/error_code.h"

namespace errortrap {
namespace {

struct ErrorText {
  std::uint8_t code;
  // Views a string literal, so what `MessageFor` returns stays valid for the whole process and
  // needs no copy.
  std::string_view message;
};

// The messages keep their historical spelling and capitals; reports print them as they stand.
constexpr ErrorText kErrorTexts[] = {
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device Timeout"},
    {25, "Device Fault"},
    {27, "Out of Paper"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O Error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device Unavailable"},
    {69, "Communication buffer overflow"},
    {70, "Disk Write Protect"},
    {71, "Disk not Ready"},
    {72, "Disk Media Error"},
};

}  // namespace

std::string_view MessageFor(ErrorCode code) {
  for (const ErrorText& text : kErrorTexts) {
    if (text.code == code.value) return text.message;
  }
  // Reached for 0 and for the gaps in the table: code 10 matches neither 9 nor 11, runs through
  // every entry and ends here.
  return "Unprintable error";
}

}  // namespace errortrap
