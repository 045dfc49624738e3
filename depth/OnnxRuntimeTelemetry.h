// The onnxruntime library's usage data: this build of the library keeps a device id and a queue of
// events under ~/.cache and writes ".ses" and "mat-debug-<pid>.log" into TMPDIR whenever a model
// is loaded. Nobody asked for them, so the depth code turns that off before the library starts.
#pragma once

namespace tavrimond {

// Sets ORT_DISABLE_TELEMETRY=1 in the environment, unless the person has set the variable
// themselves, whose value then stands. Returns true when the program turned the usage data off
// (then the caller also disables the telemetry events on its Ort::Env). Must run before the first
// Ort::Env exists: the library reads the variable as it creates an environment. The
// work is done once per process; later calls return the same answer.
bool disableOnnxRuntimeTelemetry();

} // namespace tavrimond
