/*
 * Implements the OpenAL sound manager: it adopts or opens the default device, reads its volumes
 * from the configuration and keeps the pools that sounds, templates and music draw on. Effects go
 * LoadBuffer → UploadWav → CreateSource: one buffer record per file name, counted by m_UseCount
 * and never unloaded before ReleaseAll, and sources kept in slots that are reused through
 * m_FreeSources. Music goes through OpenStream, cached by file name in m_Streams and tracked
 * weakly in m_LiveStreams, so volume changes and shutdown also reach streams held only by their
 * sounds. Unusable user files give silent dummy sounds, while a missing effect or template file
 * throws. The destructor expires the life token, then deletes every OpenAL object while the
 * context is still current.
 */
#include "sound/openal/OpenALSndMgr.h"

#include <algorithm>
#include <filesystem>

#include <AL/al.h>
#include <memory>

#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "sound/DummySndMgr.h"
#include "sound/Waves.h"
#include "sound/openal/ALDeviceList.h"
#include "sound/openal/ALError.h"
#include "sound/openal/MusicSound.h"
#include "sound/openal/MusicStream.h"
#include "sound/openal/OpenALSound.h"
#include "sound/openal/SoundTemplate.h"

namespace wrappers {
namespace {

// Text is dropped when there is no log singleton, here and in LogError.
void LogMessage(const std::string& text)
{
    if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
        log->LogMessage(text);
}

void LogError(const std::string& text)
{
    if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
        log->LogError(text);
}

// Whatever reading a missing or unparsable value raises reaches the constructor's catch, which
// closes the handed-in device before rethrowing.
float ReadFloat(const xml::CNodePtr& config, const std::string& name)
{
    return config->GetAttribute(name)->GetValue<float>();
}

// The text from the last "." of the leaf name, "" when it has none.
std::string Extension(const std::string& fileName)
{
    // Only the leaf is searched, so a dot in a directory does not count: "sounds/a.b/loop" gives
    // "" and "sfx\\Land.WAV" gives ".WAV".
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string leaf = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? std::string() : leaf.substr(dot);
}

bool FileExists(const std::string& fileName)
{
    // The error_code overload turns a filesystem error into "does not exist" instead of an
    // exception.
    std::error_code ignored;
    return std::filesystem::exists(fileName, ignored);
}

std::shared_ptr<sds::ISound> SilentSound()
{
    // Callers always get an ISound they can use; this one does nothing.
    return std::make_shared<sds::CDummySndMgr::CDummySound>();
}

} // namespace

// The largest size_t, which no index into m_Sources can reach.
const std::size_t COpenALSndMgr::NoSource = static_cast<std::size_t>(-1);

COpenedDevice OpenDefaultDevice()
{
    COpenedDevice opened;
    {
        // The list lives only in this block, so it is destroyed before the context is made.
        const details::ALDeviceList devices;
        if (devices.GetNumDevices() == 0) {
            opened.Failure = "!\"Could not get OpenAL devices and hence initialize OpenAL\"";
            return opened;
        }
        // Kept for the constructor to log, because this function touches no log.
        for (int i = 0; i < devices.GetNumDevices(); ++i)
            opened.Messages.push_back("Sound device:" + std::to_string(i) + " " + devices.GetDeviceName(i) +
                                      (i == devices.GetDefaultDevice() ? "(DEFAULT)" : ""));

        // The device named as default; null (OpenAL's own default) when it
        // could not be listed, never a neighbour of it.
        opened.Device = alcOpenDevice(devices.GetDeviceName(devices.GetDefaultDevice()));
    }
    if (!opened.Device) {
        // With no device, the error of the failed open is read from the null device.
        opened.Error = "Could not open device " + std::string(alcGetString(nullptr, alcGetError(nullptr)));
        opened.Failure = "!\"Could not open device\"";
        return opened;
    }
    opened.Context = alcCreateContext(opened.Device, nullptr);
    // A device without a context is closed and nulled, so the constructor sees no device and
    // throws Failure.
    if (!opened.Context) {
        const ALCenum code = alcGetError(opened.Device);
        opened.Error = "Could not create context " + std::string(alcGetString(opened.Device, code));
        alcCloseDevice(opened.Device);
        opened.Device = nullptr;
        opened.Failure = "!\"Could not open context\"";
        return opened;
    }
    opened.Messages.push_back("Opened Device: " + std::string(alcGetString(opened.Device, ALC_DEVICE_SPECIFIER)));
    return opened;
}

// The context goes before its device; both are nulled, so a second call or an empty result does
// nothing.
void CloseDevice(COpenedDevice& device)
{
    if (device.Context)
        alcDestroyContext(device.Context);
    if (device.Device)
        alcCloseDevice(device.Device);
    device.Context = nullptr;
    device.Device = nullptr;
}

// An empty COpenedDevice has neither a device nor a Failure, so the other constructor opens the
// default device itself.
COpenALSndMgr::COpenALSndMgr(const xml::CNodePtr& config) : COpenALSndMgr(config, COpenedDevice()) {}

COpenALSndMgr::COpenALSndMgr(const xml::CNodePtr& config, COpenedDevice device)
{
    SDS_ASSERT(config && "No SoundSystem configuration");
    // The configuration is read before a device is adopted, and the destructor does not run when
    // the constructor throws, so the handed-in device has to be closed here.
    try {
        m_SoundVolume = ReadFloat(config, "SoundVolume");
        m_MusicVolume = ReadFloat(config, "MusicVolume");
        m_DefaultReferenceDistance = ReadFloat(config, "DefaultReferenceDistance");
        m_DefaultGain = ReadFloat(config, "DefaultGain");
        m_DefaultRolloffFactor = ReadFloat(config, "DefaultRolloffFactor");
    } catch (...) {
        CloseDevice(device);
        throw;
    }

    m_Waves = std::make_shared<details::CWaves>();

    // Nothing opened yet (not even tried): opened here.
    if (!device.Device && device.Failure.empty())
        device = OpenDefaultDevice();
    // The messages and error gathered by OpenDefaultDevice are logged only now.
    for (const std::string& message : device.Messages)
        LogMessage(message);
    if (!device.Error.empty())
        LogError(device.Error);
    // Reached with a null device only after a failed open, which always sets Failure.
    if (!device.Device)
        throw std::runtime_error(device.Failure);
    m_Device = device.Device;
    m_Context = device.Context;
    // Every al* call below needs this context to be current.
    alcMakeContextCurrent(m_Context);

    // Sounds and templates hold this token weakly; it expires first in the destructor.
    m_Life = std::make_shared<const bool>(true);
    // The listener stands at the origin, looking along +X with +Y up.
    SetListener(sds::CVector::ZERO, sds::CVector::ZERO, sds::CVector::UNIT_X, sds::CVector::UNIT_Y);
    // With the inverse model, a source's gain follows the reference distance and rolloff factor
    // that CreateSource sets.
    alDistanceModel(AL_INVERSE_DISTANCE);
    // No source exists yet, so the volume setters only store their values; mute sets the listener
    // gain to 1.
    SetMute(false);
    SetVolume(m_SoundVolume);
    SetMusicVolume(m_MusicVolume);
    LogMessage("Sound manager resources are initialized");
}

// The token expires before ReleaseAll so sounds see the manager gone, and the AL objects are
// deleted while the context is still current.
COpenALSndMgr::~COpenALSndMgr()
{
    m_Life.reset();
    ReleaseAll();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_Context);
    alcCloseDevice(m_Device);
    m_Waves.reset();
    LogMessage("Sound manager resources are destroyed");
}

void COpenALSndMgr::ReleaseAll()
{
    // Dropping the cache leaves alive only the streams that sounds still hold; those are released
    // below so their source and buffer are deleted before the context is.
    m_Streams.clear();
    for (const std::weak_ptr<details::CMusicStream>& weak : m_LiveStreams)
        if (std::shared_ptr<details::CMusicStream> stream = weak.lock())
            stream->Release();
    m_LiveStreams.clear();

    // Freed slots were reset, so only slots in use still own an OpenAL source.
    for (CSource& source : m_Sources) {
        if (!source.m_InUse)
            continue;
        alSourceStop(source.m_Source);
        alSourcei(source.m_Source, AL_BUFFER, 0);
        alDeleteSources(1, &source.m_Source);
    }
    // A buffer name of 0 marks a file that failed to load; nothing to delete.
    for (CBuffer& buffer : m_Buffers)
        if (buffer.m_Buffer != 0)
            alDeleteBuffers(1, &buffer.m_Buffer);
    // Clears any error from the deletions, so it does not show up in a later check.
    alGetError();
    m_BufferIndex.clear();
    m_Buffers.clear();
    m_Sources.clear();
    m_FreeSources.clear();
}

void COpenALSndMgr::LogALError(const std::string& prefix, int code) const
{
    details::LogALError(prefix, code);
}

std::shared_ptr<sds::ISoundTemplate> COpenALSndMgr::CreateSoundTemplate(const std::string& fileName)
{
    // Only existence is checked here; the template gets the default gain, rolloff factor,
    // reference distance and this manager.
    if (!FileExists(fileName))
        throw CException("File does not exist: " + fileName);
    return std::make_shared<CSoundTemplate>(m_DefaultGain, m_DefaultRolloffFactor, m_DefaultReferenceDistance,
                                              fileName, *this);
}

std::shared_ptr<sds::ISound> COpenALSndMgr::CreateSound(const std::string& fileName)
{
    // Only ".wav" exactly is an effect; every other file, ".WAV" too, is music.
    const bool music = Extension(fileName) != ".wav";
    if (!FileExists(fileName)) {
        if (!music)
            throw CException("File does not exist: " + fileName);
        // Missing music leaves the program without music, not without a level.
        LogError("File does not exist: " + fileName);
        return SilentSound();
    }
    if (music)
        return CreateMusic(fileName);

    // The record of a failed load is kept with buffer 0, so later loads of the file get a silent
    // buffer without retrying or logging again.
    const std::uint32_t buffer = LoadBuffer(fileName);
    if (!HasSamples(buffer)) {
        ReleaseBuffer(buffer);
        return SilentSound();
    }
    // CreateSource takes its own count, so after the release below the source holds the only one:
    // load 1, source 2, release 1.
    const std::size_t source = CreateSource(sds::CVector::ZERO, sds::CVector::ZERO, buffer);
    // The source holds the buffer from here on.
    ReleaseBuffer(buffer);
    // CreateSource fails before raising the count, so here the count is back where it was and the
    // samples stay loaded.
    if (source == NoSource) {
        LogError("No sound source is free: " + fileName + " stays silent");
        return SilentSound();
    }
    return std::make_shared<COpenALSound>(*this, source);
}

std::shared_ptr<sds::ISound> COpenALSndMgr::CreateMusic(const std::string& fileName)
{
    const std::shared_ptr<details::CMusicStream> stream = OpenStream(fileName);
    if (!stream)
        return SilentSound();
    return std::make_shared<CMusicSound>(*this, stream);
}

std::shared_ptr<details::CMusicStream> COpenALSndMgr::OpenStream(const std::string& fileName)
{
    // A cached file is not decoded again; every music sound of that file gets the same stream and
    // so the same OpenAL source.
    auto found = m_Streams.find(fileName);
    if (found != m_Streams.end())
        return found->second;

    std::string reason;
    std::shared_ptr<details::CMusicStream> stream = details::CMusicStream::Open(fileName, reason);
    // A failure is not cached, so the next request decodes the file again.
    if (!stream) {
        LogError("Could not load: " + fileName + " (" + reason + ")");
        return nullptr;
    }
    LogMessage(fileName + " is loaded");
    // SetMusicVolume reaches only streams already in m_LiveStreams, so a new stream takes the
    // volume here.
    stream->SetVolume(m_MusicVolume);
    m_Streams[fileName] = stream;
    // Expired entries are pruned at each new stream, so the list does not grow with streams nobody
    // holds.
    m_LiveStreams.erase(std::remove_if(m_LiveStreams.begin(), m_LiveStreams.end(),
                                       [](const std::weak_ptr<details::CMusicStream>& s) { return s.expired(); }),
                        m_LiveStreams.end());
    m_LiveStreams.push_back(stream);
    return stream;
}

void COpenALSndMgr::RemoveStream(const std::shared_ptr<details::CMusicStream>& stream)
{
    // Only the cache's reference goes; the stream lives on while sounds hold it, and
    // SetMusicVolume and ReleaseAll still reach it.
    for (auto it = m_Streams.begin(); it != m_Streams.end(); ++it) {
        if (it->second == stream) {
            m_Streams.erase(it);
            return;
        }
    }
}

std::uint32_t COpenALSndMgr::LoadBuffer(const std::string& fileName)
{
    auto found = m_BufferIndex.find(fileName);
    if (found != m_BufferIndex.end()) {
        CBuffer& buffer = m_Buffers[found->second];
        ++buffer.m_UseCount;
        buffer.m_InUse = buffer.m_UseCount != 0;
        return found->second;
    }

    CBuffer record;
    record.m_UseCount = 1;
    record.m_InUse = true;
    record.m_FileName = fileName;
    std::string reason;
    record.m_Buffer = UploadWav(fileName, reason);
    // The sounds of a file that cannot be used stay silent: the aircraft,
    // landing and collision sounds come from user files and must not stop a jump.
    if (record.m_Buffer == 0)
        LogError("Could not load WAV file " + fileName + ": " + reason);
    else
        LogMessage(fileName + " is loaded");
    m_Buffers.push_back(record);
    // Records are removed only by ReleaseAll, so the index stays valid for the manager's lifetime.
    const std::uint32_t index = static_cast<std::uint32_t>(m_Buffers.size() - 1);
    m_BufferIndex[fileName] = index;
    return index;
}

bool COpenALSndMgr::HasSamples(std::uint32_t bufferIndex) const
{
    return bufferIndex < m_Buffers.size() && m_Buffers[bufferIndex].m_Buffer != 0;
}

std::uint32_t COpenALSndMgr::UploadWav(const std::string& fileName, std::string& reason)
{
    // The wave is deleted on every path once it is loaded, so CWaves holds at most one wave here.
    details::CWaves& waves = *m_Waves;
    int wave = -1;
    if (waves.LoadWaveFile(fileName.c_str(), &wave) != details::CWaves::WR_OK) {
        reason = waves.GetLastError();
        return 0;
    }
    const void* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t frequency = 0;
    int format = 0;
    waves.GetWaveData(wave, &data);
    waves.GetWaveSize(wave, &size);
    waves.GetWaveFrequency(wave, &frequency);
    // The format name is turned into OpenAL's value through alGetEnumValue.
    if (waves.GetWaveALBufferFormat(wave, &alGetEnumValue, &format) != details::CWaves::WR_OK) {
        reason = waves.GetLastError();
        waves.DeleteWaveFile(wave);
        return 0;
    }

    // Clears stale errors so the check below is about alGenBuffers alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    m_LastError = alGetError();
    if (m_LastError != AL_NO_ERROR) {
        waves.DeleteWaveFile(wave);
        LogALError("alGenBuffers :", m_LastError);
        reason = std::string("OpenAL could not make a buffer (") + alGetString(m_LastError) + ")";
        return 0;
    }
    // alBufferData copies the samples, which is why the wave can be deleted right after.
    alBufferData(buffer, format, data, static_cast<ALsizei>(size), static_cast<ALsizei>(frequency));
    m_LastError = alGetError();
    waves.DeleteWaveFile(wave);
    if (m_LastError != AL_NO_ERROR) {
        LogALError("Load WAV File " + fileName + " :", m_LastError);
        alDeleteBuffers(1, &buffer);
        reason = std::string("OpenAL refused the samples (") + alGetString(m_LastError) + ")";
        return 0;
    }
    return buffer;
}

// The count stops at 0, and the OpenAL buffer is never deleted here.
void COpenALSndMgr::ReleaseBuffer(std::uint32_t bufferIndex)
{
    if (bufferIndex >= m_Buffers.size())
        return;
    CBuffer& buffer = m_Buffers[bufferIndex];
    if (buffer.m_UseCount > 0)
        --buffer.m_UseCount;
    // The samples stay loaded for the next sound of the file.
    buffer.m_InUse = buffer.m_UseCount != 0;
}

std::size_t COpenALSndMgr::CreateSource(const sds::CVector& position, const sds::CVector& velocity,
                                        std::uint32_t bufferIndex)
{
    SDS_ASSERT(bufferIndex < m_Buffers.size() && "Unknown sound buffer");
    // Clears stale errors so the check is about alGenSources alone.
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    m_LastError = alGetError();
    if (m_LastError != AL_NO_ERROR) {
        LogALError("alGenSources :", m_LastError);
        // Returned before the buffer's count is raised, so a failure leaves the count untouched.
        return NoSource;
    }

    CSource source;
    source.m_InUse = true;
    source.m_Source = name;
    source.m_BufferIndex = bufferIndex;
    source.m_Gain = m_DefaultGain;

    const auto check = [this](const char* prefix) { m_LastError = details::CheckALError(prefix); };
    alSourcef(name, AL_PITCH, 1.0f);
    check("alSourcef AL_PITCH :");
    ApplySourceGain(source);
    alSourcef(name, AL_ROLLOFF_FACTOR, m_DefaultRolloffFactor);
    check("alSourcef AL_ROLLOFF_FACTOR:");
    alSourcef(name, AL_REFERENCE_DISTANCE, m_DefaultReferenceDistance);
    check("alSourcef AL_REFERENCE_DISTANCE :");
    alSource3f(name, AL_POSITION, position.x, position.y, position.z);
    check("alSourcefv AL_POSITION :");
    alSource3f(name, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    check("alSourcefv AL_VELOCITY :");
    // A record whose buffer is 0 leaves the source without samples, so its sound stays silent.
    alSourcei(name, AL_BUFFER, static_cast<ALint>(m_Buffers[bufferIndex].m_Buffer));
    check("alSourcei AL_BUFFER:");

    // This count is given back by ReleaseSource.
    CBuffer& buffer = m_Buffers[bufferIndex];
    ++buffer.m_UseCount;
    buffer.m_InUse = true;

    // Freed slots are reused last-in first-out: with slots 0 to 2 and slot 1 released, the next
    // source gets index 1, so an index may name a newer sound after its release.
    if (!m_FreeSources.empty()) {
        const std::size_t index = m_FreeSources.back();
        m_FreeSources.pop_back();
        m_Sources[index] = source;
        return index;
    }
    m_Sources.push_back(source);
    return m_Sources.size() - 1;
}

void COpenALSndMgr::ReleaseSource(std::size_t sourceIndex)
{
    // A released slot has m_InUse false, so releasing it twice does nothing.
    if (sourceIndex >= m_Sources.size() || !m_Sources[sourceIndex].m_InUse)
        return;
    CSource& source = m_Sources[sourceIndex];
    alSourceStop(source.m_Source);
    alSourcei(source.m_Source, AL_BUFFER, 0);
    alDeleteSources(1, &source.m_Source);
    m_LastError = details::CheckALError("alDeleteSources :");
    ReleaseBuffer(source.m_BufferIndex);
    source = CSource();
    m_FreeSources.push_back(sourceIndex);
}

std::uint32_t COpenALSndMgr::GetSourceName(std::size_t sourceIndex) const
{
    // Also 0 for a freed slot, since it was reset.
    return sourceIndex < m_Sources.size() ? m_Sources[sourceIndex].m_Source : 0;
}

void COpenALSndMgr::SetSourceGain(std::size_t sourceIndex, float gain)
{
    if (sourceIndex >= m_Sources.size() || !m_Sources[sourceIndex].m_InUse)
        return;
    // The sound's own gain is kept apart so SetVolume can rescale it: 0.5 at volume 0.8 plays at
    // 0.4, and at volume 1 at 0.5.
    m_Sources[sourceIndex].m_Gain = gain;
    ApplySourceGain(m_Sources[sourceIndex]);
}

void COpenALSndMgr::ApplySourceGain(const CSource& source)
{
    alSourcef(source.m_Source, AL_GAIN, source.m_Gain * m_SoundVolume);
    m_LastError = details::CheckALError("alSourcef AL_GAIN :");
}

std::size_t COpenALSndMgr::GetSourcesInUse() const
{
    return static_cast<std::size_t>(
        std::count_if(m_Sources.begin(), m_Sources.end(), [](const CSource& s) { return s.m_InUse; }));
}

std::uint32_t COpenALSndMgr::GetBufferUseCount(const std::string& fileName) const
{
    auto found = m_BufferIndex.find(fileName);
    // A file whose load failed still has a record and so a count.
    return found == m_BufferIndex.end() ? 0 : m_Buffers[found->second].m_UseCount;
}

void COpenALSndMgr::SetMute(bool mute)
{
    m_Enabled = !mute;
    // The listener gain silences effects and music alike; both volumes are kept, so unmuting
    // restores them.
    alListenerf(AL_GAIN, mute ? 0.0f : 1.0f);
    m_LastError = details::CheckALError("alListenerfv AL_GAIN:");
}

void COpenALSndMgr::SetVolume(float volume)
{
    m_SoundVolume = volume;
    // Each source's own gain is reapplied with the new volume.
    for (const CSource& source : m_Sources)
        if (source.m_InUse)
            ApplySourceGain(source);
}

void COpenALSndMgr::SetMusicVolume(float volume)
{
    m_MusicVolume = volume;
    // Goes through the weak list so that streams held only by their sounds change too.
    for (const std::weak_ptr<details::CMusicStream>& weak : m_LiveStreams)
        if (std::shared_ptr<details::CMusicStream> stream = weak.lock())
            stream->SetVolume(volume);
}

void COpenALSndMgr::SetListener(const sds::CVector& position, const sds::CVector& velocity, const sds::CVector& at,
                                const sds::CVector& up)
{
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    m_LastError = details::CheckALError("alListenerfv POSITION :");
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    m_LastError = details::CheckALError("alListenerfv VELOCITY :");
    // OpenAL takes the "at" vector and then the "up" vector in one array of six.
    const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    m_LastError = details::CheckALError("alListenerfv ORIENTATION :");
}

} // namespace wrappers
