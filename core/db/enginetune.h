// Process-wide settings of the embedded database engine. They can only be
// made before the engine's first use in the process, whoever opens it first
// (the station's connections, the database initializer, a settings test,
// a benchmark's fixture), so every such path calls this before it opens.
#pragma once

// Idempotent; true when the engine runs with these settings, false when
// something opened it before the first call (the settings then stay the
// engine's defaults for the life of the process).
bool TuneEmbeddedEngine();
