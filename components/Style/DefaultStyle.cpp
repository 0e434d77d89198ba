/*
 * Keeps one table of attribute ids, kinds and default values and builds the shared default style
 * from it. The same table feeds the public list of definitions and the registration of ids, so an
 * attribute is added in one place. The style is made on first use and lives until
 * ReleaseDefaultStyle.
 */
#include "Style/DefaultStyle.h"

#include "Style/AttributeRegistry.h"
#include "Style/AttributeValue.h"
#include "Style/Style.h"
#include "Style/TypesetDefaults.h"

#include <array>
#include <memory>

namespace {

// One row of the table. The default is held as a function rather than a value because a style owns
// its values, so each new default style needs fresh ones. The array size must match the number of
// rows: a spare row would have a null setDefault, which GetDefaultStyle would call.
struct Definition {
    AttributeDefinition attribute;
    // Puts the default into the style under the id.
    void (*setDefault)(Style& style, uint32_t id);
};

// The kind and its default stand together, so the payload always has the kind's type.
#define QM_DEFINE(id, kind, ...)                                                                   \
    Definition {                                                                                   \
        {id, AttributeKind::kind}, [](Style& style, uint32_t attribute) {                          \
            style.Attributes().Put(                                                                \
                attribute,                                                                         \
                std::make_unique<TypedAttributeValue<AttributeKind::kind>>(__VA_ARGS__));          \
        }                                                                                          \
    }

// Lengths in micrometres. The order is the order in which the definitions are made: paragraph
// attributes, characters, colours, the 1024 group, frames, rendering.
const std::array<Definition, 50> kDefinitions = {
    QM_DEFINE(512, UShort, uint16_t{0}),
    QM_DEFINE(513, Measure, 0.0),
    QM_DEFINE(516, Measure, 0.0),
    QM_DEFINE(517, Measure, 0.0),
    QM_DEFINE(514, RelativeMeasure, RelativeMeasure()),
    QM_DEFINE(515, Spacing, SpacingParameters(17.0f, 25.0f, 50.0f, 50.0f, 50.0f, u'm', 0)),
    QM_DEFINE(518, TabStops, TabStopList()),
    QM_DEFINE(256, String, std::string("Times Roman")),
    QM_DEFINE(257, UShort, uint16_t{2}),
    QM_DEFINE(258, Long, int32_t{0}),
    QM_DEFINE(259, Long, int32_t{0}),
    QM_DEFINE(260, Long, int32_t{0}),
    QM_DEFINE(261, Long, int32_t{400}),
    QM_DEFINE(262, Measure, kTypesetDefaultLength),
    QM_DEFINE(263, FactorTriple, FactorTriple(0.0f, 0.0f, 0.0f, 0)),
    QM_DEFINE(264, OptionalMeasure, OptionalMeasure(0, kTypesetDefaultLength)),
    QM_DEFINE(265, Float, 1.0f),
    QM_DEFINE(266, Float, 1.0f),
    QM_DEFINE(267, Long, int32_t{1}),
    QM_DEFINE(268, UShort, uint16_t{2}),
    QM_DEFINE(269, Long, int32_t{0}),
    QM_DEFINE(768, RGB, uint32_t{0}),
    QM_DEFINE(769, ColourPair, ColourPair()),
    QM_DEFINE(770, PaletteColour, PaletteColourRef()),
    QM_DEFINE(771, Colour, ScaleFactor()),
    QM_DEFINE(772, PaletteColour, PaletteColourRef()),
    QM_DEFINE(773, PaletteColour, PaletteColourRef()),
    QM_DEFINE(774, Colour, ScaleFactor()),
    QM_DEFINE(775, Colour, ScaleFactor()),
    QM_DEFINE(776, Short, int16_t{0}),
    QM_DEFINE(1024, UShort, uint16_t{4}),
    QM_DEFINE(1025, UShort, uint16_t{4}),
    QM_DEFINE(1026, String, std::string()),
    QM_DEFINE(1027, UShort, uint16_t{0}),
    QM_DEFINE(1280, Real, 0.0),
    QM_DEFINE(1281, Measure, 15000.0),
    QM_DEFINE(1282, Placement, PlacementGeometry()),
    QM_DEFINE(1283, IntPair, IntPair(0, 0)),
    QM_DEFINE(1284, Measure, 10000.0),
    QM_DEFINE(1285, PaletteColour, PaletteColourRef()),
    QM_DEFINE(1286, Measure, 10000.0),
    QM_DEFINE(1287, Measure, 10000.0),
    QM_DEFINE(1288, Short, int16_t{0}),
    QM_DEFINE(1290, Short, int16_t{0}),
    QM_DEFINE(1289, Short, int16_t{0}),
    QM_DEFINE(1291, Short, int16_t{0}),
    QM_DEFINE(1292, Short, int16_t{0}),
    QM_DEFINE(1293, Real, 0.0),
    QM_DEFINE(1536, Measure, 300.0),
    QM_DEFINE(1537, GraphicValue, RealArray()),
};
#undef QM_DEFINE

// The pointer sits inside a function so that it is initialised on first use, even when that
// happens during static initialisation elsewhere.
std::unique_ptr<Style>& Instance() {
    static std::unique_ptr<Style> instance;
    return instance;
}

} // namespace

std::span<const AttributeDefinition> AttributeDefinitions() {
    // Built once, on the first call, by copying the public part of each row. The static array
    // outlives the call, so the returned span stays valid, also after ReleaseDefaultStyle.
    static const std::array<AttributeDefinition, kDefinitions.size()> definitions = [] {
        std::array<AttributeDefinition, kDefinitions.size()> result{};
        for (size_t i = 0; i < kDefinitions.size(); ++i) {
            result[i] = kDefinitions[i].attribute;
        }
        return result;
    }();
    return definitions;
}

const Style& GetDefaultStyle() {
    std::unique_ptr<Style>& instance = Instance();
    // Null on the first call and again after a release; both cases build the style anew.
    if (instance == nullptr) {
        instance = std::make_unique<Style>("DefaultStyle", nullptr, "");
        for (const Definition& definition : kDefinitions) {
            // Rows are applied in table order, which also settles the order inside a bucket of the
            // attribute set: 512 goes in before 772, and both have bucket 12.
            definition.setDefault(*instance, definition.attribute.id);
        }
    }
    return *instance;
}

void ReleaseDefaultStyle() {
    // References obtained earlier from GetDefaultStyle dangle from here on, so callers have to ask
    // again. Releasing twice does no harm, as resetting an empty pointer does nothing.
    Instance().reset();
}

void DefineStyleAttributes() {
    for (const Definition& definition : kDefinitions) {
        // The object is made for the effect of its constructor, which receives the id together
        // with its kind; the variable itself is not needed afterwards.
        const AttributeId id(definition.attribute.id, definition.attribute.kind);
        (void)id;
    }
    (void)GetDefaultStyle();
}
