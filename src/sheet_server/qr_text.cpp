#include "sheet_server/qr_text.hpp"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace foucault {

namespace {

constexpr int kQuietZone = 4;

}  // namespace

Result<std::string> QrText(std::string_view text, bool colours) {
  const std::string data(text);
  errno = 0;
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(data.c_str(), 0, QR_ECLEVEL_M),
                                                             &QRcode_free);
  if (!code) return Error(std::string("no QR code of the address: ") + std::strerror(errno != 0 ? errno : EINVAL));
  const int size = code->width;
  const int side = size + 2 * kQuietZone;
  // A module is light in the quiet zone and where the code's bit 0 is off.
  auto light = [&](int row, int column) {
    const int r = row - kQuietZone;
    const int c = column - kQuietZone;
    if (r < 0 || c < 0 || r >= size || c >= size) return true;
    return (code->data[static_cast<std::size_t>(r) * static_cast<std::size_t>(size) + static_cast<std::size_t>(c)] &
            1) == 0;
  };
  std::string lines;
  for (int row = 0; row < side; row += 2) {
    if (colours) lines += "\x1b[97;40m";
    for (int column = 0; column < side; ++column) {
      // Below the last row of an odd side the ground shows.
      const bool top = light(row, column);
      const bool bottom = row + 1 < side && light(row + 1, column);
      lines += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    if (colours) lines += "\x1b[0m";
    lines += '\n';
  }
  return lines;
}

}  // namespace foucault
