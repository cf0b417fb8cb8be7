#include "sound/LoadSoundTemplate.h"

#include "core/Exception.h"
#include "core/ScenePosition.h"
#include "sound/ISndMgr.h"

namespace sds {

std::shared_ptr<ISoundTemplate> LoadSoundTemplate(const xml::CNodePtr& Conf)
{
    SDS_ASSERT(Conf && "xml tag should exist");
    ISndMgr* sndMgr = ISndMgr::GetSingleton();
    SDS_ASSERT(sndMgr && "No sound manager exists");

    const std::string file = Conf->GetAttribute("File")->GetValue();
    std::shared_ptr<ISoundTemplate> result = sndMgr->CreateSoundTemplate(file);
    // A nan or a negative figure would silence the sound or reach the device as it is.
    if (Conf->HasAttribute("Gain"))
        result->SetGain(ReadNumberInRange(*Conf, "Gain", 0.0f, 100.0f));
    if (Conf->HasAttribute("ReferenceDistance"))
        result->SetReferenceDistance(ReadNumberInRange(*Conf, "ReferenceDistance", 0.0f, MAX_SCENE_COORDINATE));
    if (Conf->HasAttribute("RolloffFactor"))
        result->SetRolloffFactor(ReadNumberInRange(*Conf, "RolloffFactor", 0.0f, 1000.0f));
    return result;
}

} // namespace sds
