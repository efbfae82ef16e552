#pragma once
// The tray icon's design, drawn by hand for each size it is shown at, so
// every edge falls on a pixel at that size instead of being scaled from
// another. One code a pixel: '.' transparent, 'A' the colour at alpha 63,
// 'B' at alpha 127, 'C' the opaque colour, 'H' its half blend with white,
// 'Q' its quarter blend, 'W' white. Every design is a rounded square in the
// colour with two white brackets, "[" and "]", facing each other in its
// middle; each is mirror-symmetric both ways.

#include <array>
#include <string_view>

namespace larkspire::host::tray_designs {

// A 1-pixel margin; strokes and arms 2 pixels.
constexpr std::array<std::string_view, 16> side_16{
    "................", // 0
    "..BCCCCCCCCCCB..", // 1
    ".BCCCCCCCCCCCCB.", // 2
    ".CCCCCCCCCCCCCC.", // 3
    ".CCCWWWCCWWWCCC.", // 4
    ".CCCWWWCCWWWCCC.", // 5
    ".CCCWWCCCCWWCCC.", // 6
    ".CCCWWCCCCWWCCC.", // 7
    ".CCCWWCCCCWWCCC.", // 8
    ".CCCWWCCCCWWCCC.", // 9
    ".CCCWWWCCWWWCCC.", // 10
    ".CCCWWWCCWWWCCC.", // 11
    ".CCCCCCCCCCCCCC.", // 12
    ".BCCCCCCCCCCCCB.", // 13
    "..BCCCCCCCCCCB..", // 14
    "................", // 15
};

// A 1-pixel margin; strokes and arms 2 pixels.
constexpr std::array<std::string_view, 22> side_22{
    "......................", // 0
    "..ABCCCCCCCCCCCCCCBA..", // 1
    ".ACCCCCCCCCCCCCCCCCCA.", // 2
    ".BCCCCCCCCCCCCCCCCCCB.", // 3
    ".CCCCCCCCCCCCCCCCCCCC.", // 4
    ".CCCCCCCCCCCCCCCCCCCC.", // 5
    ".CCCCCWWWWCCWWWWCCCCC.", // 6
    ".CCCCCWWWWCCWWWWCCCCC.", // 7
    ".CCCCCWWCCCCCCWWCCCCC.", // 8
    ".CCCCCWWCCCCCCWWCCCCC.", // 9
    ".CCCCCWWCCCCCCWWCCCCC.", // 10
    ".CCCCCWWCCCCCCWWCCCCC.", // 11
    ".CCCCCWWCCCCCCWWCCCCC.", // 12
    ".CCCCCWWCCCCCCWWCCCCC.", // 13
    ".CCCCCWWWWCCWWWWCCCCC.", // 14
    ".CCCCCWWWWCCWWWWCCCCC.", // 15
    ".CCCCCCCCCCCCCCCCCCCC.", // 16
    ".CCCCCCCCCCCCCCCCCCCC.", // 17
    ".BCCCCCCCCCCCCCCCCCCB.", // 18
    ".ACCCCCCCCCCCCCCCCCCA.", // 19
    "..ABCCCCCCCCCCCCCCBA..", // 20
    "......................", // 21
};

// A 1-pixel margin; strokes and arms 2 pixels.
constexpr std::array<std::string_view, 24> side_24{
    "........................", // 0
    "...BCCCCCCCCCCCCCCCCB...", // 1
    "..CCCCCCCCCCCCCCCCCCCC..", // 2
    ".BCCCCCCCCCCCCCCCCCCCCB.", // 3
    ".CCCCCCCCCCCCCCCCCCCCCC.", // 4
    ".CCCCCCCCCCCCCCCCCCCCCC.", // 5
    ".CCCCCCWWWWCCWWWWCCCCCC.", // 6
    ".CCCCCCWWWWCCWWWWCCCCCC.", // 7
    ".CCCCCCWWCCCCCCWWCCCCCC.", // 8
    ".CCCCCCWWCCCCCCWWCCCCCC.", // 9
    ".CCCCCCWWCCCCCCWWCCCCCC.", // 10
    ".CCCCCCWWCCCCCCWWCCCCCC.", // 11
    ".CCCCCCWWCCCCCCWWCCCCCC.", // 12
    ".CCCCCCWWCCCCCCWWCCCCCC.", // 13
    ".CCCCCCWWCCCCCCWWCCCCCC.", // 14
    ".CCCCCCWWCCCCCCWWCCCCCC.", // 15
    ".CCCCCCWWWWCCWWWWCCCCCC.", // 16
    ".CCCCCCWWWWCCWWWWCCCCCC.", // 17
    ".CCCCCCCCCCCCCCCCCCCCCC.", // 18
    ".CCCCCCCCCCCCCCCCCCCCCC.", // 19
    ".BCCCCCCCCCCCCCCCCCCCCB.", // 20
    "..CCCCCCCCCCCCCCCCCCCC..", // 21
    "...BCCCCCCCCCCCCCCCCB...", // 22
    "........................", // 23
};

// A 2-pixel margin; strokes and arms 3 pixels, their outer edges and the
// arms' inner corners blended.
constexpr std::array<std::string_view, 32> side_32{
    "................................", // 0
    "................................", // 1
    ".....ABCCCCCCCCCCCCCCCCCCBA.....", // 2
    "....BCCCCCCCCCCCCCCCCCCCCCCB....", // 3
    "...BCCCCCCCCCCCCCCCCCCCCCCCCB...", // 4
    "..ACCCCCCCCCCCCCCCCCCCCCCCCCCA..", // 5
    "..BCCCCCCCCCCCCCCCCCCCCCCCCCCB..", // 6
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", // 7
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", // 8
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 9
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 10
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 11
    "..CCCCCCHWWWHHQCCQHHWWWHCCCCCC..", // 12
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 13
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 14
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 15
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 16
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 17
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 18
    "..CCCCCCHWWWHHQCCQHHWWWHCCCCCC..", // 19
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 20
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 21
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 22
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", // 23
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", // 24
    "..BCCCCCCCCCCCCCCCCCCCCCCCCCCB..", // 25
    "..ACCCCCCCCCCCCCCCCCCCCCCCCCCA..", // 26
    "...BCCCCCCCCCCCCCCCCCCCCCCCCB...", // 27
    "....BCCCCCCCCCCCCCCCCCCCCCCB....", // 28
    ".....ABCCCCCCCCCCCCCCCCCCBA.....", // 29
    "................................", // 30
    "................................", // 31
};

// A 3-pixel margin; strokes and arms 5 pixels.
constexpr std::array<std::string_view, 48> side_48{
    "................................................", // 0
    "................................................", // 1
    "................................................", // 2
    ".......ABCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCBA.......", // 3
    "......BCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCB......", // 4
    ".....CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC.....", // 5
    "....BCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCB....", // 6
    "...ACCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCA...", // 7
    "...BCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCB...", // 8
    "...CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...", // 9
    "...CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...", // 10
    "...CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...", // 11
    "...CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...", // 12
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 13
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 14
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 15
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 16
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 17
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 18
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 19
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 20
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 21
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 22
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 23
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 24
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 25
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 26
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 27
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 28
    "...CCCCCCCCCCWWWWWCCCCCCCCCCCCWWWWWCCCCCCCCCC...", // 29
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 30
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 31
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 32
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 33
    "...CCCCCCCCCCWWWWWWWWWCCCCWWWWWWWWWCCCCCCCCCC...", // 34
    "...CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...", // 35
    "...CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...", // 36
    "...CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...", // 37
    "...CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...", // 38
    "...BCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCB...", // 39
    "...ACCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCA...", // 40
    "....BCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCB....", // 41
    ".....CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC.....", // 42
    "......BCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCB......", // 43
    ".......ABCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCBA.......", // 44
    "................................................", // 45
    "................................................", // 46
    "................................................", // 47
};

} // namespace larkspire::host::tray_designs
