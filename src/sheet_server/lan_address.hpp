#pragma once
// The computer's address on the local network, for --lan: the phone at the
// stand reaches the sheet there.
#include <optional>
#include <string>
#include <vector>

namespace foucault {

// An IPv4 address of one network interface, as the system lists it.
struct NetworkInterface {
  std::string name;     // "eth0", "wlp2s0"
  std::string address;  // "192.168.1.20"
  bool up = false;
  bool loopback = false;
};

// The IPv4 addresses of the computer's interfaces, in the system's order.
std::vector<NetworkInterface> Ipv4Interfaces();

// The first interface that is up and is not the loopback; nullopt when
// there is none.
std::optional<NetworkInterface> FirstLanInterface(const std::vector<NetworkInterface>& interfaces);

}  // namespace foucault
