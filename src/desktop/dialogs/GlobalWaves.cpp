// Defined in one file, in this order: the source before the result, and the player after the
// result, so that it goes, and stops, before the samples it reads; and the source's load.
#include "dialogs/GlobalWaves.h"

#include "formats/SoundFileLoad.h"

CWaveBuffer g_sourceWave;
LoadedSource g_loadedSource;
CWaveBuffer g_resultWave;
WrapRecord g_resultWraps;
WavePlayer g_resultPlayer;

LoadResult LoadSourceWave(const std::string& path) {
  const LoadResult loaded = LoadSoundFile(g_sourceWave, path);
  g_loadedSource = loaded.Loaded() ? LoadedSource{path, loaded.formatName, loaded.beyondFullScale}
                                   : LoadedSource{};
  return loaded;
}
