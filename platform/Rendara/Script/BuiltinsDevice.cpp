// Built-ins of the device block: parameters of the device the next document opens on, and the
// in-script data block of the device settings.

#include "Rendara/Script/Builtins.h"
#include "Rendara/Script/CallArgs.h"
#include "Rendara/Script/Interpreter.h"

namespace rendara::script {

namespace {

Value SetDeviceParam(Interpreter&, const CallArgs& args) {
    const std::string& key = args.Text(0);
    // The file a print device writes is the caller's to name; a script naming it could write
    // over any file the program may write.
    if (key == "output_file") {
        args.Fail("a script may not set output_file");
    }
    if (args.At(1).kind == ValueKind::String) {
        Check(RD_set_dev_param(key.c_str(), args.Text(1).c_str(), 0.0), args.Line());
    } else {
        const Value& v = args.Expect(1, ValueKind::Number);
        Check(RD_set_dev_param(key.c_str(), nullptr, v.number), args.Line());
    }
    return {};
}

Value SetRenderColorSpace(Interpreter&, const CallArgs& args) {
    Check(RD_set_render_color_space(args.Text(0).c_str()), args.Line());
    return {};
}

// The data comes from the "#hex" block that follows; the statement reads no file.
Value LoadLocalFile(Interpreter& interpreter, const CallArgs& args) {
    args.Expect(1, ValueKind::Reader);
    args.Expect(2, ValueKind::ReaderState);
    if (args.Text(0).empty()) {
        args.Fail("load_local_file needs a name");
    }
    interpreter.ExpectLocalFile(args.Text(0));
    return {};
}

Value ReadDataInit(Interpreter&, const CallArgs&) {
    return Value::Of(ValueKind::ReaderState);
}

constexpr Builtin kDevice[] = {
    {"set_dev_param", 2, 2, SetDeviceParam},
    {"set_render_color_space", 1, 1, SetRenderColorSpace},
    {"load_local_file", 3, 3, LoadLocalFile},
    {"read_data_init", 0, 0, ReadDataInit},
};

} // namespace

std::span<const Builtin> DeviceBuiltins() {
    return kDevice;
}

} // namespace rendara::script
