// The events of the table readers that an observer does not want: each does nothing.
#include "tables/ReadObserver.hxx"

namespace tarvo {

ReadObserver::~ReadObserver() = default;

void ReadObserver::rowPassed(const RowRef&, RowFate) {}
void ReadObserver::noKey(const RowRef&) {}
void ReadObserver::keyMatched(const RowRef&, const SettingsKeyDesc&) {}
void ReadObserver::keyRead(const RowRef&, const KeyRead&) {}
void ReadObserver::valueCut(const RowRef&, const ValueCut&) {}
void ReadObserver::bitsSet(const RowRef&, const BitsSet&) {}
void ReadObserver::enableRead(const RowRef&, const EnableRead&) {}
void ReadObserver::enableSet(const RowRef&, unsigned, unsigned, bool) {}
void ReadObserver::maskRead(const RowRef&, const MaskRead&) {}
void ReadObserver::promCopied(const PromFieldDesc&, const BitsSet&) {}

}  // namespace tarvo
