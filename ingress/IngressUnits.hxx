// The shape of the board's ingress side: four units of nine channels each.
#pragma once

namespace tarvo {

constexpr unsigned kIngressUnits = 4;
constexpr unsigned kChannelsPerUnit = 9;

}  // namespace tarvo
