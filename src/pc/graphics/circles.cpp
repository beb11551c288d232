// Circles, ellipses and arcs.
//
// The outline is built one quarter at a time. Where the curve is steep it
// takes, for each pixel row, the column nearest to the curve; where it is
// flat, for each column the nearest row; the two halves meet where the slope
// is 1 and are joined by a short segment. Rounding halves upward keeps
// neighbouring rows (or columns) within one pixel of each other, so the
// outline is 8-connected and a 4-connected fill cannot slip through it.
//
// Each outline pixel carries the parametric angle t of the curve point it
// stands for (x = rx cos t, y = ry sin t, counter-clockwise with the screen's
// y pointing down); an arc keeps the pixels whose angle lies in its range.
// Its two end points are drawn where they fall exactly and joined to the
// outline, so that lines that start there close the figure.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "numbers/real.hpp"
#include "pc/graphics/graphics_surface.hpp"
#include "pc/graphics/raster.hpp"

namespace foucault {

namespace {

// Angles only choose pixels, so double precision is ample for them.
using Angle = double;
constexpr Angle kTwoPi = 2 * std::numbers::pi;
constexpr Angle kPi = std::numbers::pi;
// The single-precision 2 pi lies this close to the true one.
constexpr Angle kTurnSlack = 1e-6;

// A whole-number-valued real as a pixel offset or count.
long long Whole(Wide v) {
  return GuardedWhole<long long>(v, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
}

// Every value rounded here lies within a few million of 0.
long long NearestUp(Wide v) { return Whole(raster::FloorSmall(v + 0.5L)); }

// NearestUp(r * sqrt(1 - (v / w)^2)) for 0 <= v <= w, worked out in double
// precision where that is sure to give the same pixel as the wide
// arithmetic: away from the steepest part of the curve the double result
// lies within about 11 units of its last place (times r + 1) of the exact
// value, and so does the wide one, within far less; only a result that
// falls this close to a pixel boundary is left to the wide arithmetic
// (nullopt).
std::optional<long long> QuickNearestUp(long long r, long long v, long long w) {
  const double s = static_cast<double>(v) / static_cast<double>(w);
  const double under_root = 1 - s * s;
  if (!(under_root >= 0.25)) return std::nullopt;
  const double value = static_cast<double>(r) * std::sqrt(under_root) + 0.5;
  const double whole = std::floor(value);
  const double margin = 2e-14 * (static_cast<double>(r) + 1);
  if (value - whole <= margin || whole + 1 - value <= margin) return std::nullopt;
  return Whole(whole);
}

// NearestUp(r * sqrt(1 - (v / w)^2)), first in double precision, then, near
// a pixel boundary, in the wide arithmetic.
long long OutlineOffset(long long r, long long v, long long w) {
  if (const auto fast = QuickNearestUp(r, v, w)) return *fast;
  const Wide s = static_cast<Wide>(v) / static_cast<Wide>(w);
  return NearestUp(static_cast<Wide>(r) * std::sqrt(std::max(Wide{0}, 1 - s * s)));
}

// OutlineOffset for v = 0, 1, 2, ... in turn, in whole numbers: the offset x
// is the largest with x - 1/2 <= r sqrt(w^2 - v^2) / w, that is, for x >= 1,
// (2x - 1)^2 w^2 <= 4 r^2 (w^2 - v^2), and it only shrinks as v grows, so
// each step costs a comparison or two instead of a division and a root.
// Where either side of that comparison comes within `slack_` of the other,
// the value lies so near a pixel boundary that the floating-point result
// might fall on the other side of it (or exactly on it); such offsets are
// left to OutlineOffset, so the two always agree.
template <typename Big>
class OutlineWalk {
 public:
  OutlineWalk(long long r, long long w)
      : r_(r), w_(w), four_r2_(4 * static_cast<Big>(r) * r), w2_(static_cast<Big>(w) * w), slack_(w2_ / 256 + 64) {}

  // For 0 <= v <= w; cheapest when v is one more than last time.
  long long At(long long v) {
    if (v != last_v_ + 1 || last_v_ < 0) {
      last_v_ = v;
      x_ = OutlineOffset(r_, v, w_);
      return x_;
    }
    last_v_ = v;
    const Big reach = four_r2_ * (w2_ - static_cast<Big>(v) * v);
    auto bound = [&](long long x) { return static_cast<Big>(2 * x - 1) * (2 * x - 1) * w2_; };
    while (x_ > 0 && bound(x_) > reach) --x_;
    const bool clear_below = x_ == 0 || reach - bound(x_) >= slack_;
    const bool clear_above = bound(x_ + 1) - reach >= slack_;
    if (!clear_below || !clear_above) x_ = OutlineOffset(r_, v, w_);
    return x_;
  }

 private:
  long long r_, w_;
  Big four_r2_, w2_, slack_;
  long long last_v_ = -2, x_ = 0;
};
// 4 r^2 w^2 fits 64 bits up to this radius and needs 128 above it.
constexpr long long kNarrowWalkLimit = 30'000;
__extension__ using WideWalkInt = __int128;

// Any angle brought into [0, 2 pi).
Angle Wrap(Angle a) {
  Angle w = std::fmod(a, kTwoPi);
  if (w < 0) w += kTwoPi;
  return w;
}

// The difference of two angles of [0, 2 pi] brought into [0, 2 pi), cheaply.
Angle Turned(Angle d) {
  if (d < 0) d += kTwoPi;
  if (d >= kTwoPi) d -= kTwoPi;
  return d;
}

// Distance between two angles of [0, 2 pi] around the circle, 0..pi.
Angle AngleApart(Angle a, Angle b) {
  const Angle d = Turned(a - b);
  return std::min(d, kTwoPi - d);
}

struct Arc {
  bool whole = true;
  Angle start = 0, span = kTwoPi;  // counter-clockwise from start, span in [0, 2 pi]
  [[nodiscard]] bool Holds(Angle t) const { return whole || Turned(t - start) <= span; }
};

// Offsets from the centre, along one axis, that land on the screen on one
// side of the centre or the other; only those rows and columns are worked
// out, so a huge circle costs no more than a small one.
struct Visible {
  long long centre, size;
  template <typename F>
  void ForEach(long long lo, long long hi, F f) const {
    // Offsets v with centre - v or centre + v in 0..size-1.
    long long a_lo = std::max(lo, centre - (size - 1)), a_hi = std::min(hi, centre);
    long long b_lo = std::max(lo, -centre), b_hi = std::min(hi, size - 1 - centre);
    if (a_lo > a_hi) {
      a_lo = b_lo;
      a_hi = b_hi;
      b_lo = 1;
      b_hi = 0;
    }
    for (long long v = a_lo; v <= a_hi; ++v) f(v);
    for (long long v = b_lo; v <= b_hi; ++v) {
      if (v < a_lo || v > a_hi) f(v);
    }
  }
};

template <typename Big, typename Visit>
void QuarterOutlineWalked(long long rx, long long ry, const Visible& cols_shown, const Visible& rows_shown,
                          Visit visit);

// Where an outline pixel comes from: the steep part, one per row (index: the
// row), the flat part, one per column (index: the column), or elsewhere.
enum class Piece { kSteep, kFlat, kOther };

// Calls visit(dx, dy, angle, piece, index) for the pixels of the first quarter of the outline,
// from (rx, 0) to (0, ry), dy counted upward, that can show on the screen
// once mirrored; the caller mirrors them. angle() gives the pixel's
// parametric angle, worked out only when an arc asks for it.
template <typename Visit>
void QuarterOutline(long long rx, long long ry, const Visible& cols_shown, const Visible& rows_shown, Visit visit) {
  if (rx == 0 || ry == 0) {
    // A flat ellipse is a segment along its one axis; its pixels stand for
    // the angles at which the curve passes over them.
    if (rx == 0 && ry == 0) {
      visit(
          0, 0, [] { return Angle{0}; }, Piece::kOther, 0);
    } else if (ry == 0) {
      cols_shown.ForEach(0, rx, [&](long long x) {
        visit(
            x, 0, [&] { return std::acos(static_cast<Angle>(x) / static_cast<Angle>(rx)); }, Piece::kOther, x);
      });
    } else {
      rows_shown.ForEach(0, ry, [&](long long y) {
        visit(
            0, y, [&] { return std::asin(static_cast<Angle>(y) / static_cast<Angle>(ry)); }, Piece::kOther, y);
      });
    }
    return;
  }
  if (rx <= kNarrowWalkLimit && ry <= kNarrowWalkLimit) {
    QuarterOutlineWalked<long long>(rx, ry, cols_shown, rows_shown, visit);
  } else {
    QuarterOutlineWalked<WideWalkInt>(rx, ry, cols_shown, rows_shown, visit);
  }
}

template <typename Big, typename Visit>
void QuarterOutlineWalked(long long rx, long long ry, const Visible& cols_shown, const Visible& rows_shown,
                          Visit visit) {
  const Wide a = static_cast<Wide>(rx), b = static_cast<Wide>(ry);
  OutlineWalk<Big> steep_walk(rx, ry), flat_walk(ry, rx);
  auto steep_x = [&](long long y) { return steep_walk.At(y); };
  auto flat_y = [&](long long x) { return flat_walk.At(x); };
  const Wide diagonal = std::sqrt(a * a + b * b);
  const long long rows = Whole(raster::FloorSmall(b * b / diagonal));  // steep part: rows 0..rows
  const long long cols = Whole(raster::FloorSmall(a * a / diagonal));  // flat part: columns 0..cols

  rows_shown.ForEach(0, rows, [&](long long y) {
    visit(
        steep_x(y), y, [&] { return std::asin(std::min(1.0, static_cast<Angle>(y) / static_cast<Angle>(ry))); },
        Piece::kSteep, y);
  });
  // Join the steep part to the flat part: the flat part starts at column
  // `cols`, at or left of and at or above the last steep pixel.
  const long long last_x = OutlineOffset(rx, rows, ry), join_y = OutlineOffset(ry, cols, rx);
  const long long gap_x = last_x - cols, gap_y = join_y - rows;
  const long long gap = std::max(gap_x, gap_y);
  for (long long k = 1; k < gap; ++k) {
    // In-between pixels of the join, as the straight segment has them.
    const long long x = last_x - (gap_x * k * 2 + gap) / (2 * gap);
    const long long y = rows + (gap_y * k * 2 + gap) / (2 * gap);
    visit(
        x, y,
        [&] {
          return std::atan2(static_cast<Angle>(y) / static_cast<Angle>(ry),
                            static_cast<Angle>(x) / static_cast<Angle>(rx));
        },
        Piece::kOther, k);
  }
  cols_shown.ForEach(0, cols, [&](long long x) {
    visit(
        x, flat_y(x), [&] { return std::acos(std::min(1.0, static_cast<Angle>(x) / static_cast<Angle>(rx))); },
        Piece::kFlat, x);
  });
}

// Along the steep part the angle grows with the row, along the flat part it
// shrinks as the column grows, so the outline pixels whose angle lies near
// a given one (an arc's end, mirrored into the first quarter) form a short
// run of rows or columns. Only those pixels need their angle: between such
// runs each quarter's pixels are all inside the arc or all outside it, and
// none of them can be the pixel nearest to an end.
class NearAngles {
 public:
  struct Range {
    long long lo, hi;
  };

  // `ends` are the arc's two ends; `within` how near counts, in radians.
  NearAngles(long long rx, long long ry, Angle start, Angle end, Angle within) {
    // The angles t of the first quarter that mirror onto an end, the places
    // where the arc's test may flip, and the quarter's own ends.
    Angle marks[2 + 2 * 4 * 4];
    int count = 0;
    marks[count++] = 0;
    marks[count++] = kPi / 2;
    for (const Angle e : {start, end}) {
      for (int k = -1; k <= 2; ++k) {
        const Angle turn = kTwoPi * k;
        for (const Angle m : {e + turn, kPi - e + turn, e - kPi + turn, -e + turn}) marks[count++] = m;
      }
    }
    const Angle half_pi = kPi / 2;
    for (int i = 0; i < count; ++i) {
      const Angle m = marks[i];
      if (m + within < 0 || m - within > half_pi) continue;
      // One row or column more on each side than the sine or cosine says,
      // so that rounding there cannot matter.
      const Angle low = std::max(m - within, -half_pi), high = std::min(m + within, half_pi);
      steep_.push_back({Whole(std::floor(static_cast<Angle>(ry) * std::sin(low))) - 1,
                        Whole(std::ceil(static_cast<Angle>(ry) * std::sin(high))) + 1});
      const Angle flat_low = std::max(m - within, Angle{0}), flat_high = std::min(m + within, kPi);
      flat_.push_back({Whole(std::floor(static_cast<Angle>(rx) * std::cos(flat_high))) - 1,
                       Whole(std::ceil(static_cast<Angle>(rx) * std::cos(flat_low))) + 1});
    }
  }

  // The run of rows or columns free of near pixels that holds index; empty
  // (lo > hi) when the index itself is near.
  [[nodiscard]] Range FarRun(Piece piece, long long index) const {
    Range run{std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()};
    for (const Range& near : piece == Piece::kSteep ? steep_ : flat_) {
      if (index >= near.lo && index <= near.hi) return {1, 0};
      if (near.hi < index) run.lo = std::max(run.lo, near.hi + 1);
      if (near.lo > index) run.hi = std::min(run.hi, near.lo - 1);
    }
    return run;
  }

 private:
  std::vector<Range> steep_, flat_;
};

// The circle's size in pixels: the radius in x units (of the window in force,
// else pixels) and the aspect (vertical / horizontal radius; above 1 the
// radius is the vertical one) as whole half-axes.
struct HalfAxes {
  long long rx, ry;
};
HalfAxes PixelHalfAxes(const Window& w, float r, Wide ratio) {
  const Wide radius = w.on ? Wide{r} * 639 / (Wide{w.x2} - Wide{w.x1}) : Wide{r};
  const Wide wide_rx = ratio <= 1 ? radius : radius / ratio;
  const Wide wide_ry = ratio <= 1 ? radius * ratio : radius;
  return {RoundToInt(wide_rx, 0, raster::kCoordLimit), RoundToInt(wide_ry, 0, raster::kCoordLimit)};
}

// The part of the outline drawn: all of it unless a start or an end is given.
Arc ArcOf(bool given, Angle from, Angle to) {
  Arc arc;
  if (given) {
    arc.whole = false;
    arc.start = Wrap(from);
    // A whole turn or more (0 to 2 pi, the single-precision 2 pi included) is
    // the full circle, not an empty arc.
    arc.span = to - from >= kTwoPi - kTurnSlack ? kTwoPi : Wrap(to - from);
  }
  return arc;
}

// The pixels of one outline around centre c: the whole of it, or an arc of
// it together with the outline pixels nearest in angle to the arc's ends,
// which join the ends to it.
class OutlineDrawing {
 public:
  OutlineDrawing(ScreenState& screen, PixelPoint c, HalfAxes axes, const Arc& arc, int attribute)
      : screen_(screen),
        c_(c),
        rx_(axes.rx),
        ry_(axes.ry),
        arc_(arc),
        attribute_(attribute),
        end_angle_(Wrap(arc.start + arc.span)),
        height_(screen.Height()) {}

  // An outline entirely beside the screen is not walked.
  [[nodiscard]] bool OnScreen() const {
    return c_.x + rx_ >= 0 && c_.x - rx_ < kScreenWidth && c_.y + ry_ >= 0 && c_.y - ry_ < height_;
  }

  void WholeOutline() {
    Walk([&](long long dx, long long dy, auto, Piece, long long) { PutMirrored(dx, dy, 15); });
  }

  void ArcOutline() {
    // Pixels whose angle lies this far from both ends (within a few outline
    // pixels) skip the angle: the pixel of a run that comes first is worked
    // out in full and the rest of the run repeats what the arc held of it.
    // Each outline pixel's angle differs from the next one's by at least
    // 1 / radius, so the pixel nearest an end on the screen lies within
    // `within` of it; if not (an end off the screen), every pixel is weighed.
    const Angle within = rx_ > 0 && ry_ > 0 ? 2 / static_cast<Angle>(std::min(rx_, ry_)) : kTwoPi;
    if (within < kPi / 8) {
      const NearAngles near(rx_, ry_, arc_.start, end_angle_, within);
      Piece run_piece = Piece::kOther;
      NearAngles::Range run{1, 0};
      unsigned run_held = 0;
      Walk([&](long long dx, long long dy, auto angle, Piece piece, long long index) {
        if (piece != Piece::kOther && piece == run_piece && index >= run.lo && index <= run.hi) {
          PutMirrored(dx, dy, run_held);
          return;
        }
        const unsigned held = PutExact(dx, dy, angle);
        if (piece == Piece::kOther) return;
        const NearAngles::Range far = near.FarRun(piece, index);
        if (far.lo <= far.hi) {
          run_piece = piece;
          run = far;
          run_held = held;
        }
      });
    }
    if (!(within < kPi / 8) || !(near_start_.apart < within) || !(near_end_.apart < within)) {
      near_start_ = Nearest{};
      near_end_ = Nearest{};
      Walk([&](long long dx, long long dy, auto angle, Piece, long long) { PutExact(dx, dy, angle); });
    }
  }

  // The arc's two ends, drawn where they fall exactly and joined to the
  // outline pixels nearest to them.
  void JoinEnds() {
    const auto ends = {std::pair{arc_.start, near_start_}, std::pair{end_angle_, near_end_}};
    for (const auto& [angle, near] : ends) {
      const PixelPoint exact{static_cast<int>(c_.x + NearestUp(static_cast<Wide>(rx_) * std::cos(angle))),
                             static_cast<int>(c_.y - NearestUp(static_cast<Wide>(ry_) * std::sin(angle)))};
      const PixelPoint on_outline{static_cast<int>(c_.x + near.x), static_cast<int>(c_.y - near.y)};
      // The end lies within a pixel or two of the outline; an outline pixel
      // further off (the outline near the end was off the screen) is not
      // joined.
      const bool close =
          near.apart <= kPi && std::abs(on_outline.x - exact.x) <= 2 && std::abs(on_outline.y - exact.y) <= 2;
      raster::Segment(screen_, exact, close ? on_outline : exact, attribute_);
    }
  }

 private:
  // The outline pixel nearest in angle to one end so far.
  struct Nearest {
    Angle apart = 10;
    long long x = 0, y = 0;
  };

  template <typename Visit>
  void Walk(Visit visit) {
    QuarterOutline(rx_, ry_, Visible{c_.x, kScreenWidth}, Visible{c_.y, height_}, visit);
  }

  static void Consider(Nearest& n, Angle target, Angle t, long long x, long long y) {
    const Angle apart = AngleApart(t, target);
    if (apart < n.apart) n = {apart, x, y};
  }

  // An outline pixel of an arc, its angle worked out, tested against the
  // arc and weighed as the nearest to either end; returns which of the four
  // mirrored pixels the arc holds, a bit each.
  template <typename AngleOf>
  unsigned PutExact(long long dx, long long dy, AngleOf angle) {
    const long long xs[4] = {dx, -dx, -dx, dx};
    const long long ys[4] = {dy, dy, -dy, -dy};
    const Angle t = angle();
    const Angle ts[4] = {t, kPi - t, kPi + t, kTwoPi - t};
    unsigned held = 0;
    for (int q = 0; q < 4; ++q) {
      const Angle tq = q == 3 && ts[q] >= kTwoPi ? ts[q] - kTwoPi : ts[q];
      if (arc_.Holds(tq)) {
        raster::Put(screen_, c_.x + xs[q], c_.y - ys[q], attribute_);
        held |= 1u << q;
      }
      Consider(near_start_, arc_.start, tq, xs[q], ys[q]);
      Consider(near_end_, end_angle_, tq, xs[q], ys[q]);
    }
    return held;
  }

  // The four mirror images of an outline pixel that `held` names, a bit each.
  void PutMirrored(long long dx, long long dy, unsigned held) {
    const long long xs[4] = {dx, -dx, -dx, dx};
    const long long ys[4] = {dy, dy, -dy, -dy};
    for (int q = 0; q < 4; ++q) {
      if (held & (1u << q)) raster::Put(screen_, c_.x + xs[q], c_.y - ys[q], attribute_);
    }
  }

  ScreenState& screen_;
  const PixelPoint c_;
  const long long rx_, ry_;
  const Arc arc_;
  const int attribute_;
  const Angle end_angle_;
  const long long height_;
  Nearest near_start_, near_end_;
};

}  // namespace

void GraphicsSurface::DrawCircle(Point centre, float r, int colour, std::optional<float> start,
                                 std::optional<float> end, std::optional<float> aspect) {
  const Pen at = raster::WorldPoint(screen_.pen, centre);
  const int attribute = raster::ResolveColour(screen_, colour);
  screen_.pen = at;
  screen_.turtle_colour = attribute;

  const Wide ratio = std::fabs(Wide{aspect.value_or(1.0f)});
  const Angle from = start.value_or(0.0f), to = end.has_value() ? Angle{*end} : kTwoPi;
  // A negative radius has no circle; non-finite arguments have none either.
  if (!std::isfinite(r) || r < 0 || !std::isfinite(ratio) || !std::isfinite(from) || !std::isfinite(to)) return;

  const Arc arc = ArcOf(start.has_value() || end.has_value(), from, to);
  OutlineDrawing drawing(screen_, WindowToPixel(screen_.window, at.x, at.y), PixelHalfAxes(screen_.window, r, ratio),
                         arc, attribute);
  if (arc.whole) {
    if (drawing.OnScreen()) drawing.WholeOutline();
    return;
  }
  if (drawing.OnScreen()) drawing.ArcOutline();
  drawing.JoinEnds();
}

}  // namespace foucault
