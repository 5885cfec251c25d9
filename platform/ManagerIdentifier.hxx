// Identifies a manager of the platform by its type and number.
#pragma once

#include "PlatformApi.hxx"

class PLATFORM_API ManagerIdentifier {
  public:
    // Type of the event manager, the one manager that answers value requests here.
    static constexpr int kEventManagerType = 1;

    constexpr ManagerIdentifier(int type = 0, int num = 0) : type_(type), num_(num) {}

    constexpr int getType() const { return type_; }
    constexpr int getNum() const { return num_; }

    constexpr bool operator==(const ManagerIdentifier& rhs) const {
        return type_ == rhs.type_ && num_ == rhs.num_;
    }
    constexpr bool operator!=(const ManagerIdentifier& rhs) const { return !(*this == rhs); }

  private:
    int type_;
    int num_;
};
