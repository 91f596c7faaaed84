/*
 * Serves the cloud save interface from one file in the app's data folder. Awake settles the path
 * and the save id and must run before any load or save. Loads read the whole file through ReadFile
 * and call back before they return, while saves replace the whole file. Text and byte forms share
 * the same contents.
 */
#include "framework/save/TextFileSaveProviderBehaviour.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/diag/Debug.h"
#include "engine/io/FileReplace.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/Guid.h"

namespace tolvanne {

namespace fs = std::filesystem;
using engine::Debug;
using engine::PlayerPrefs;

void TextFileSaveProviderBehaviour::Awake() {
    // The writable data folder: the package folder is read-only on a device.
    filePath_ = engine::Application::persistentDataPath() + kRelativePath;
    // The stored id marks a known player: without it this run makes one and counts as a new
    // player's.
    if (!PlayerPrefs::HasKey(SAVE_TEXT_FILE_KEY)) {
        PlayerPrefs::SetString(SAVE_TEXT_FILE_KEY, engine::NewGuid());
        std::error_code ec;
        // With the error code nothing is thrown; if the folder cannot be made, the write below
        // fails and is logged.
        fs::create_directories(fs::path(filePath_).parent_path(), ec);
        // A file that outlived the preferences is kept, not emptied.
        if (!fs::exists(filePath_, ec)) {
            std::string error;
            // An empty file lets the first load succeed with empty text instead of failing as
            // unreadable.
            if (!engine::WriteFileReplacing(filePath_, "", &error))
                Debug::LogError("[TextFileSaveProvider] The save file could not be created: " + error);
        }
        newPlayer_ = true;
    }
    saveID_ = PlayerPrefs::GetString(SAVE_TEXT_FILE_KEY);
}

bool TextFileSaveProviderBehaviour::ReadFile(std::string& out) const {
    // Binary mode keeps the bytes as saved, with no line-end conversion.
    std::ifstream in(filePath_, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    // An empty file sets the fail state on the string stream, not on the input, so it still reads
    // as a success with empty text.
    bytes << in.rdbuf();
    if (in.bad()) return false;
    out = bytes.str();
    return true;
}

void TextFileSaveProviderBehaviour::TrySave(const std::string& data, OnCloudSaveSuccess, OnCloudSaveFailure) {
    std::error_code ec;
    // Repeated at each save, in case the folder has gone since Awake.
    fs::create_directories(fs::path(filePath_).parent_path(), ec);
    std::string error;
    if (!engine::WriteFileReplacing(filePath_, data, &error))
        Debug::LogError("[TextFileSaveProvider] The save file could not be written: " + error);
}

void TextFileSaveProviderBehaviour::TrySave(const ByteArray& data, OnCloudSaveSuccess onSuccess,
                                            OnCloudSaveFailure onFailure) {
    // The bytes are copied one for one into a string, zeros included, so both forms write the file
    // the same way.
    TrySave(std::string(data.begin(), data.end()), std::move(onSuccess), std::move(onFailure));
}

void TextFileSaveProviderBehaviour::RegisterSpendMoney(int) {
    Debug::LogError("[TextFileSaveProvider] RegisterSpendMoney is not implemented");
}

void TextFileSaveProviderBehaviour::TryLoadStringData(OnCloudDataLoadSuccess<std::string> onSuccess,
                                                      OnCloudLoadFailure onFailure) {
    std::string text;
    if (!ReadFile(text)) {
        if (onFailure) onFailure("Couldn't read file", ConnectionError::Internal);
        return;
    }
    // The flag keeps its value for the whole run, so a second load after a save still reports a
    // new player; the next run finds the id and reports false.
    if (onSuccess) onSuccess(text, newPlayer_);
}

void TextFileSaveProviderBehaviour::TryLoadByteData(OnCloudDataLoadSuccess<ByteArray> onSuccess,
                                                    OnCloudLoadFailure onFailure) {
    std::string text;
    if (!ReadFile(text)) {
        if (onFailure) onFailure("Couldn't read file", ConnectionError::Internal);
        return;
    }
    if (onSuccess) onSuccess(ByteArray(text.begin(), text.end()), newPlayer_);
}

void TextFileSaveProviderBehaviour::TryLoadByteDataIntoBuffer(std::shared_ptr<ByteArray> buffer,
                                                              OnCloudLoadSuccess onSuccess,
                                                              OnCloudLoadFailure onFailure) {
    std::string text;
    if (!ReadFile(text)) {
        if (onFailure) onFailure("Couldn't read file", ConnectionError::Internal);
        return;
    }
    if (buffer) {
        // The buffer is never resized. With 100 bytes of room and a 40-byte file, the last 60 keep
        // their old content; with 40 bytes of room and a 100-byte file, the first 40 are copied.
        const size_t n = std::min(buffer->size(), text.size());
        std::copy_n(text.begin(), n, buffer->begin());
    }
    if (onSuccess) onSuccess(newPlayer_);
}

void TextFileSaveProviderBehaviour::TryLoadStringDataIntoBuffer(std::shared_ptr<std::string> buffer,
                                                                OnCloudLoadSuccess onSuccess,
                                                                OnCloudLoadFailure onFailure) {
    std::string text;
    if (!ReadFile(text)) {
        if (onFailure) onFailure("Couldn't read file", ConnectionError::Internal);
        return;
    }
    // Unlike the byte buffer, the string takes the file's full length. With a null buffer the load
    // still reports success.
    if (buffer) *buffer = std::move(text);
    if (onSuccess) onSuccess(newPlayer_);
}

}  // namespace tolvanne
