/*
 * Lists the system's IPv4 addresses with their interface flags, and picks from such a list the
 * first one other machines might reach. The choice works on plain data, so it needs no system
 * call.
 */
#include "sheet_server/lan_address.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace foucault {

std::vector<NetworkInterface> Ipv4Interfaces() {
  std::vector<NetworkInterface> found;
  ifaddrs* all = nullptr;
  // A failure here looks to the caller like a computer without interfaces.
  if (getifaddrs(&all) != 0) return found;
  for (const ifaddrs* i = all; i; i = i->ifa_next) {
    // An entry can have no address at all, so null is tested before the family.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    // NOLINTNEXTLINE(bugprone-casting-through-void): the system's address of the AF_INET family
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if (!inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text)) continue;
    found.push_back(
        {i->ifa_name ? i->ifa_name : "", text, (i->ifa_flags & IFF_UP) != 0, (i->ifa_flags & IFF_LOOPBACK) != 0});
  }
  // The entries in `found` hold their own strings, so the system's list can go.
  freeifaddrs(all);
  return found;
}

std::optional<NetworkInterface> FirstLanInterface(const std::vector<NetworkInterface>& interfaces) {
  for (const NetworkInterface& i : interfaces) {
    // 127.0.0.0/8 is this computer's own, whatever the interface is called.
    if (i.up && !i.loopback && i.address.rfind("127.", 0) != 0) return i;
  }
  // Also the answer for an empty list.
  return std::nullopt;
}

}  // namespace foucault
