#pragma once

// Rendara: the page-description and rendering engine.
//
// The program drives the engine in two ways that end in the same place: it feeds a script in
// the engine's text language (RD_parse_file, RD_parse), or it makes one call per drawing
// statement (the functions below from RD_save_matrix on). Either way the engine builds a retained
// tree of graphic objects and renders a page object to the current output device: a raster
// device registered by the program (rows delivered through callbacks), or a PDF or PostScript
// file.
//
// Units and coordinates: lengths are millimetres, angles radians, colour components and
// opacities fractions from 0 to 1. The page's y axis points upwards; the document box
// (RD_device) gives the page's extent. Font matrices map one em to millimetres.
//
// Every function runs on the calling thread; the engine keeps process-wide state and is not
// meant to be used from two threads at once. Functions returning int answer non-zero on success;
// on failure RD_error() gives the reason. Handle-returning functions answer null on failure.

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Handles

// A graphic object: a path, a glyph run, a drawn shape with its captured graphic state, an
// image, a page fill, a sub-page or a composition of two objects. Every object the engine hands
// out is also held by the engine's object pool, so a caller that only passes objects on to other
// calls never frees anything: the pool lets go of its objects when the next document opens
// (RD_device, RD_device_class) or on RD_release_objects. A caller that keeps an object longer
// adds a reference (RD_inc_ref_gob) and removes it when done (RD_dec_ref_gob); compositions hold
// their operands themselves.
struct RD_Gob;
using RD_gob = RD_Gob*;

// A loaded font (fontconfig choice, FreeType face). Fonts are owned by the engine and live until
// RD_reset; the caller never frees them.
struct RD_Font;
using RD_font = RD_Font*;

// A loaded clip-art document (a file whose header line is "#dim x1 y1 x2 y2", followed by
// statements of the script language). Freed by RD_free_clipart.
struct RD_Clipart;
using RD_clipart = RD_Clipart*;

// ---------------------------------------------------------------------------------------------
// Engine start, errors

// Starts the engine (fontconfig, the built-in devices). Safe to call again. flags: reserved, 0.
int RD_init(int flags);

// The text of the last error ("" when none). Script errors read "line N: what". The pointer
// stays valid until the next engine call.
const char* RD_error();

// Warnings of the last script run (RD_parse, RD_parse_file, or clip art drawn by the program):
// what the script asked for and could not have, left out so that the rest of the run goes on,
// such as an image or clip-art file that cannot be read. Each reads "line N: what". A new run
// starts with none; at most 1000 are kept, and a last one says how many more were left out.
int RD_warning_count();
// Warning number index (from 0); "" when there is none. The pointer stays valid until the next
// script run starts.
const char* RD_warning(int index);

// Makes the current operation fail with this text; a device callback calls it before it answers
// false, and the engine then reports this text instead of its own.
void RD_error_set(const char* text);

// Clears all process-wide engine state: devices, parameters, fonts, the object pool, the graphic
// state and the error text. For tests; RD_init must be called again afterwards.
void RD_reset();

// Converts count UTF-16 units to UTF-8, each unit on its own (a surrogate becomes a 3-byte
// sequence, so readers taking at most 3 bytes a character stay in step). With dst null, answers
// the byte length needed; otherwise writes at most dstSize bytes and answers the bytes written,
// or -1 when dstSize is too small.
int RD_utf_from_unicode(const char16_t* src, int count, char* dst, int dstSize);

// ---------------------------------------------------------------------------------------------
// Devices and device parameters

// What the engine tells a raster device when it opens it, and what the device fills in.
// Before calling open the engine fills every field with its defaults: the image area (device
// parameters, else the document box) at "resolution" pixels per inch (72 when not set), the
// transform mapping that area onto the pixels with y upwards, antialias from the "antialias"
// parameter (on when not set), RGB24 on white. open overwrites what it chooses. Pixel rows are
// delivered top row first.
enum RD_PixelFormat : int32_t {
    RD_PIXEL_RGB24 = 0,  // 3 bytes a pixel: red, green, blue
    RD_PIXEL_BGRA32 = 1, // 4 bytes a pixel: blue, green, red, alpha; premultiplied
};

struct RD_DeviceDescription {
    int32_t rows;            // pixel rows of the image
    int32_t columns;         // pixels in each row
    float xResolution;       // pixels per millimetre
    float yResolution;       // pixels per millimetre
    int32_t antialiasMode;   // 0: off; any other value: on
    float transform[6];      // a, b, c, d, tx, ty: page millimetres to pixels (x' = a x + c y + tx)
    int32_t pixelFormat;     // RD_PixelFormat
    int32_t backgroundAlpha; // 0: rows start transparent (BGRA32 only); 1: rows start white
    void* user;              // free for the device; handed back to every callback
    int32_t bandRows; // rows rendered at a time: 0, the engine's choice, unless open sets fewer
};

// The five callbacks of a raster output device, called in this order for each RD_render:
// open, begin (second), one row call per pixel row in order, end (fourth), close (fifth). A
// callback answering 0 stops the render: RD_render then fails (with the device's RD_error_set
// text when it set one). After open fails no other callback is called; after a row or begin
// fails, end and close are still called so the device can tidy up.
using RD_DeviceOpenCallback = int (*)(RD_DeviceDescription* description);
using RD_DeviceStepCallback = int (*)(RD_DeviceDescription* description);
// row: the pixels of one row (columns pixels in pixelFormat), rowIndex counting from 0.
using RD_DeviceRowCallback = int (*)(RD_DeviceDescription* description, const uint8_t* pixels,
                                     int32_t rowIndex);

// band: `count` rows from row `firstRow` as rendered, `stride` bytes from one row to the next,
// valid only during the call. A device that takes bands gets every row once this way, top
// band first, in place of the row calls.
using RD_DeviceBandCallback = int (*)(RD_DeviceDescription* description, const uint8_t* pixels,
                                      int32_t stride, int32_t firstRow, int32_t count);

// Registers a raster output device under a name ("zeph_renderer") and a kind ("screen").
// A later registration under the same name replaces the earlier one.
int RD_register_raster_output_device(const char* name, const char* kind, RD_DeviceOpenCallback open,
                                     RD_DeviceStepCallback begin, RD_DeviceRowCallback row,
                                     RD_DeviceStepCallback end, RD_DeviceStepCallback close);
// The same for a device that takes its rows a band at a time, as the engine renders them: in
// BGRA32 no row is copied on the way.
int RD_register_raster_band_device(const char* name, const char* kind, RD_DeviceOpenCallback open,
                                   RD_DeviceStepCallback begin, RD_DeviceBandCallback band,
                                   RD_DeviceStepCallback end, RD_DeviceStepCallback close);

// Sets a device parameter of the device being set up (the next RD_device or RD_device_class
// takes all parameters set since the previous one). With text non-null the value is that text,
// otherwise the number. Parameters the engine reads:
//   "antialias"            number: 0 renders without antialiasing
//   "image_area_min_x" ... "image_area_max_y"   numbers (mm): the image area; set from the
//                          document box when not given
//   "output_file"          text: the file that a PDF or PostScript device writes
//   "output_format"        text: "pdf" or "ps", for the device class "gdi_print"
//   "output_gray"          number: non-zero makes a PDF or PostScript device draw every colour,
//                          images included, as the grey of its luminance
//   "resolution"           number: pixels per inch of the raster defaults and of computed masks
int RD_set_dev_param(const char* key, const char* text, double number);

// Reads a parameter of the current device (or of the one being set up when no document is
// open). kind 0: value points to a double that receives the number (a text parameter answers
// its numeric reading, 0 when it has none). kind 1: value points to a const char* that receives
// the text (valid until the parameter changes). Answers 0 when the parameter does not exist.
int RD_get_dev_param(const char* key, int kind, void* value);

// The colour space that pages are rendered in; "RGB" is the one supported.
int RD_set_render_color_space(const char* name);

// Opens a document on the device called name: a registered raster device, "pdf", "ps" (both
// write "output_file") or "gdi_print" (as for RD_device_class). The box x0, y0, x1, y1 (mm) is the
// page's extent. Finishes the previous document first and lets go of the object pool. flags:
// reserved, 0.
int RD_device(const char* name, int flags, double x0, double y0, double x1, double y1);

// As RD_device for a device class: "gdi_print" prints to a file in "output_format" ("pdf" when
// not set) named by "output_file"; any other class name is looked up as a device name.
int RD_device_class(const char* name, double x0, double y0, double x1, double y1);

// Finishes the open document: a PDF or PostScript file is completed and closed.
int RD_end_document();

// Renders a page object to the current device: one raster image, or one page of the file.
int RD_render(RD_gob page);

// What one object of a page draws, for comparing two builds of a page: the page-millimetre box
// it may paint (the whole page for page fills) and a digest of everything that decides its
// pixels (its kind, geometry, glyphs, font, colour, opacity and pen).
struct RD_DrawnMark {
    double x0, y0, x1, y1;
    uint64_t digest;
};
// Writes the marks of the page's drawn objects, in drawing order, into marks (at most capacity
// of them) and answers how many the page has; -1 for a handle that is not a live object.
int RD_page_marks(RD_gob page, RD_DrawnMark* marks, int capacity);

// Called during RD_render after each band of rows (raster) or each page (files) with the page
// number (from 1) and the fraction of the page done. Answering 0 stops the render.
using RD_ProgressCallback = int (*)(int page, double fraction);
void RD_set_callback(RD_ProgressCallback callback);

// ---------------------------------------------------------------------------------------------
// Scripts

// Parses and runs a script file: its statements are executed as they are read, and each page is
// rendered to its device when the page closes. reserved1, reserved2: null.
int RD_parse_file(const char* path, void* reserved1, void* reserved2);

// As RD_parse_file, reading the script through read: read(destination, elementSize,
// elementCount, cursor) answers the number of whole elements delivered (fewer at the end, 0 at
// the end). failed(cursor), when given, answers non-zero when the source has failed.
using RD_ReadCallback = size_t (*)(void* destination, size_t elementSize, size_t elementCount,
                                   void* cursor);
using RD_FailedCallback = int (*)(void* cursor);
int RD_parse(RD_ReadCallback read, RD_FailedCallback failed, void* cursor, void* reserved1,
             void* reserved2);

// ---------------------------------------------------------------------------------------------
// Graphic state. The state calls change the engine's current state, which the objects made
// afterwards capture.

int RD_save_matrix();    // pushes the current matrix
int RD_restore_matrix(); // pops it
int RD_gc_save();        // pushes the graphic state (colour, opacity, stroke, font, clip style...)
int RD_gc_restore();     // pops it

// Matrix (x' = a x + c y + tx, y' = b x + d y + ty). The given transform applies to a point
// before the current one, as in "draw this in a coordinate system moved and scaled thus".
int RD_concat_matrix(double a, double b, double c, double d, double tx, double ty);
int RD_scale(double sx, double sy);
int RD_translate(double x, double y);
int RD_rotate(double angle);
int RD_set_matrix(double a, double b, double c, double d, double tx, double ty);

enum RD_DrawStyle : int32_t {
    RD_DRAW_ODD_EVEN = 0,
    RD_DRAW_NONZERO_WINDING = 1,
    RD_DRAW_WINDING_COUNTING = 2, // filled as nonzero winding
    RD_DRAW_STROKED = 3,
};
enum RD_LineCapStyle : int32_t {
    RD_CAP_ROUND = 0,
    RD_CAP_BUTT = 1,
    RD_CAP_PROJECTED = 2, // square
};
enum RD_LineJoinStyle : int32_t {
    RD_JOIN_ROUND = 0,
    RD_JOIN_MITER = 1,
    RD_JOIN_BEVEL = 2,
};

// An RD_DrawStyle; any other value fills as RD_DRAW_ODD_EVEN.
int RD_gc_draw_style(int style);
// An RD_LineCapStyle.
int RD_gc_line_cap_style(int style);
// An RD_LineJoinStyle.
int RD_gc_line_join_style(int style);
int RD_gc_stroke_width(double width);
// Dash pattern: count lengths (on, off, on, ...) starting offset into the pattern; count 0
// turns dashing off.
int RD_gc_dash(double offset, int count, const float* lengths);

int RD_gc_color_flat(double r, double g, double b);
// Linear blend from colour 0 at (x0, y0) to colour 1 at (x1, y1); equal points give colour 0.
int RD_gc_color_blend(double r0, double g0, double b0, double x0, double y0, double r1, double g1,
                      double b1, double x1, double y1);
int RD_gc_color_space(const char* name);
int RD_gc_opacity_flat(double a);
int RD_gc_opacity_blend(double a0, double x0, double y0, double a1, double x1, double y1);
// Edge blend: a drawn path whose first edge group (the sub-paths before the first
// RD_end_edge(1)) is the inner outline and whose other edges form the outer outline gets opacity
// a0 at the inner outline fading to a1 at the outer one. A path of one group is drawn with a0.
int RD_gc_opacity_edge_blend(double a0, double a1);

int RD_gc_set_antialiasing(int on);
// Image sampling: "box" samples the nearest pixel (fast); any other name smooths. i, j, k are
// kept for the style's own use.
int RD_gc_image_transform_style(const char* name, int i, int j, int k);

// Font: RD_load_font("[font]Liberation Serif", 0); the "[font]" prefix is optional, the rest a
// family name that fontconfig resolves, optionally followed by ":bold" and ":italic"
// ("Arial:bold"). Always answers a font when any font is installed.
RD_font RD_load_font(const char* name, int flags);
int RD_gc_font(RD_font font, int reserved1, int reserved2);
int RD_gc_font_matrix(double a, double b, double c, double d);
int RD_gc_font_concat_matrix(double a, double b, double c, double d);

// ---------------------------------------------------------------------------------------------
// Path building. Points go through the current matrix when they are given.

int RD_move(double x, double y);
int RD_line(double x, double y);
int RD_curve(double x1, double y1, double x2, double y2, double x3, double y3);
// Arc about (cx, cy) of radius r from angle a0 to a1; anticlockwise when acw is non-zero. A line
// joins the current point to the arc's start.
int RD_arc(double cx, double cy, double r, double a0, double a1, int acw);
// A closed rectangular edge of its own.
int RD_rect(double x, double y, double w, double h);
// Ends the current edge: closed (finish 0, "close_edge") or left open (finish 1, "finish_edge");
// finish 1 also starts a new edge group (see RD_gc_opacity_edge_blend).
int RD_end_edge(int finish);

// ---------------------------------------------------------------------------------------------
// Objects

// The current path as an object; the current path is emptied.
RD_gob RD_path();
// A path or glyph run drawn with the current graphic state.
RD_gob RD_draw(RD_gob shape);
// A glyph run: count UTF-16 units in the current font, a surrogate pair drawn as the one
// character it stands for (the pair's two advances place the next glyph). The first origin is
// the current point (the end of the last move, line, curve or arc) moved by (x, y) in the
// current coordinates, or (x, y) itself when there is no current point; advances (count - 1
// values, millimetres along the baseline, may be null: then the font's own) place the next
// origins. Draw it with RD_draw.
RD_gob RD_wtext(const uint16_t* codes, int count, const float* advances, double x, double y);
// UTF-8 text in the current font with the font's own advances, placed as RD_wtext places it.
RD_gob RD_text(const char* utf8, double x, double y);
// An image file (PNG, JPEG, TIFF, BMP, Photo CD) drawn at its natural size with its lower-left
// corner at the origin of the current coordinates; images take no opacity of their own (clip them
// with a drawn shape for that).
RD_gob RD_image(const char* path);
// The whole page area filled with the current colour and opacity.
RD_gob RD_page_fill();
// A page made inside a sub-page, composed as one group.
RD_gob RD_subpage(RD_gob page);
// Compositions: a clipped by b (a where b covers, weighted by b's opacity); a outside b; a drawn
// over b. A null operand counts as empty.
RD_gob RD_in(RD_gob a, RD_gob b);
RD_gob RD_out(RD_gob a, RD_gob b);
RD_gob RD_over(RD_gob a, RD_gob b);
// An object that draws nothing.
RD_gob RD_empty();

int RD_inc_ref_gob(RD_gob gob);
int RD_dec_ref_gob(RD_gob gob);
// Lets go of the pool's hold on every object handed out so far; objects with references of
// their own stay.
void RD_release_objects();

// ---------------------------------------------------------------------------------------------
// Image files and clip art

// Size of an image file. Byte offsets are part of the contract.
struct RD_ImageFileInfo {
    double width;    // millimetres
    double height;   // millimetres
    int32_t pixelsX; // raster: pixels; clip art and documents: whole millimetres, rounded
    int32_t pixelsY;
};
static_assert(offsetof(RD_ImageFileInfo, width) == 0 && offsetof(RD_ImageFileInfo, height) == 8 &&
              offsetof(RD_ImageFileInfo, pixelsX) == 16 &&
              offsetof(RD_ImageFileInfo, pixelsY) == 20);

// Measures a raster file (natural size from pixels and resolution; 72 dpi when the file gives
// none) or a clip-art or engine document (from its "#dim" or "#[document" header).
int RD_image_file_info(const char* path, RD_ImageFileInfo* info);

// Loads a clip-art document. flags: reserved, 0.
RD_clipart RD_load_clipart(const char* path, int flags);
// Four doubles x1, y1, x2, y2 (mm) of the named item; "enja" is the document's own box from its
// "#dim" line. Null when there is no such item. Free with RD_free_clipart_info.
double* RD_clipart_info(RD_clipart clipart, const char* item);
void RD_free_clipart_info(double* info);
void RD_free_clipart(RD_clipart clipart);
// The clip art's drawing as an object, placed in the current coordinates.
RD_gob RD_clipart_gob(RD_clipart clipart);
