// The fixed formats with which the enable and mask readers read their texts.
#pragma once

#include <string_view>

namespace tarvo {

// An enable row names its channel by its element text, ".<ingress>_<channel>" such as ".2_7";
// text after the channel number is not read.
constexpr std::string_view kEnableElementFormat = ".%d_%d";
constexpr int kEnableElementFields = 2;

// A mask text: ingress, channel, address and pattern, the last two in hexadecimal.
constexpr std::string_view kMaskTextFormat = "%d %d %hx %hx";
constexpr int kMaskTextFields = 4;

}  // namespace tarvo
