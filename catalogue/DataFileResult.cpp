/*
 * Gives each read result a fixed wide-string name, one case per enumerator.
 */
#include "catalogue/DataFileResult.h"

namespace corvid {

const wchar_t* DataFileResultName(DataFileResult result) {
  switch (result) {
    case DataFileResult::kLoaded: return L"loaded";
    case DataFileResult::kMissing: return L"missing";
    case DataFileResult::kUnreadable: return L"unreadable";
    case DataFileResult::kNoRoot: return L"no root element";
  }
  // Reached only by a value outside the four enumerators, such as one cast from an integer.
  return L"unknown";
}

}  // namespace corvid
