-- Builds an Ardour session for the real-host check: one stereo track whose region plays the
-- session's own audio files (written over afterwards), without fades, through one Orbelle
-- plug-in with one control set. Arguments: folder, frames, plug-in URI, the control's index among
-- the plug-in's control ports (the latency output first) or none, its value.
local folder, frames, uri, control, value = table.unpack(arg)
frames = tonumber(frames)
AudioEngine:set_backend("PulseAudio", "", "")
assert(AudioEngine:start(false) == 0, "the audio engine did not start")
assert(create_session(folder, "host", 44100), "no session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "orbelle", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
-- A bounce of the empty track makes the region and its two mono files, which the check then
-- replaces with the source.
local region = track:bounce_range(0, frames, ARDOUR.InterThreadInfo(), ARDOUR.LuaAPI.nil_proc(),
                                  false, "source")
track:playlist():add_region(region, Temporal.timepos_t(0), 1, false)
for r in track:playlist():region_list():iter() do
  local audio = r:to_audioregion()
  audio:set_fade_in_active(false)
  audio:set_fade_out_active(false)
end
local plugin = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour did not find " .. uri)
assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "the plug-in was not added")
if control ~= "none" then
  assert(ARDOUR.LuaAPI.set_processor_param(plugin, tonumber(control), tonumber(value)))
end
Session:save_state("", false, false, false, false, false)
close_session()
print("session ready")
