#pragma once

#include <cstdint>

// The attribute ids, in blocks of 256: character attributes from 256, paragraph attributes from
// 512, colours from 768, a small group from 1024, frame attributes from 1280 and two attributes
// of the renderer from 1536. The numbers are stored in books, so they never change. Names given
// here only where the users of an id make its meaning clear; the others keep their number.
namespace style_attr {

// Characters.
inline constexpr uint32_t FontFace = 256;
inline constexpr uint32_t FontFamily = 257;
inline constexpr uint32_t StrikeThrough = 258;
inline constexpr uint32_t Underline = 259;
inline constexpr uint32_t Italic = 260;
inline constexpr uint32_t FontWeight = 261;
inline constexpr uint32_t FontSize = 262;
inline constexpr uint32_t CharacterFactors = 263;
inline constexpr uint32_t CharacterOptionalMeasure = 264;
inline constexpr uint32_t CharacterFloat1 = 265;
inline constexpr uint32_t CharacterFloat2 = 266;
inline constexpr uint32_t TypesetterSwitch = 267;
inline constexpr uint32_t FontDescriptionField = 268;
inline constexpr uint32_t SizedFontField = 269;

// Paragraphs.
inline constexpr uint32_t Alignment = 512;
inline constexpr uint32_t LeftIndent = 513;
inline constexpr uint32_t LineSpacing = 514;
inline constexpr uint32_t WordSpacing = 515;
inline constexpr uint32_t SpaceBefore = 516;
inline constexpr uint32_t SpaceAfter = 517;
inline constexpr uint32_t TabStops = 518;

// Colours.
inline constexpr uint32_t TextRGB = 768;
inline constexpr uint32_t FallbackColour = 769;
inline constexpr uint32_t MainColour = 770;
inline constexpr uint32_t MainTint = 771;
inline constexpr uint32_t SecondColour = 772;
inline constexpr uint32_t ThirdColour = 773;
inline constexpr uint32_t SecondTint = 774;
inline constexpr uint32_t ThirdTint = 775;
inline constexpr uint32_t PaletteColoursOn = 776;

// The group at 1024 (1024 to 1027).
inline constexpr uint32_t Group1024 = 1024;

// Frames.
inline constexpr uint32_t FrameReal = 1280;
inline constexpr uint32_t FrameMeasure = 1281;
inline constexpr uint32_t ContentPlacement = 1282;
inline constexpr uint32_t FrameShape = 1283;
inline constexpr uint32_t FrameLength1 = 1284;
inline constexpr uint32_t FrameColour = 1285;
inline constexpr uint32_t FrameLength2 = 1286;
inline constexpr uint32_t FrameLength3 = 1287;
inline constexpr uint32_t FrameLengthMode = 1288;
inline constexpr uint32_t FrameSwitch1 = 1289;
inline constexpr uint32_t FrameSwitch2 = 1290;
inline constexpr uint32_t FrameSwitch3 = 1291;
inline constexpr uint32_t FrameShort = 1292;
inline constexpr uint32_t FrameReal2 = 1293;

// Rendering.
inline constexpr uint32_t RenderLength = 1536;
inline constexpr uint32_t RenderLengths = 1537;

} // namespace style_attr
