#include "services/logging/LoggingTypeRegistration.h"

#include "services/logging/CategoryConfig.h"
#include "services/logging/ConsoleOutput.h"
#include "services/logging/DefaultOutputConfig.h"
#include "services/logging/ILoggerOutput.h"
#include "services/logging/ILoggerOutputConfig.h"
#include "services/logging/OrvaneOutput.h"
#include "services/logging/Severity.h"
#include "services/utilities/GoogleSheetsCache.h"
#include "services/utilities/TargetDirectory.h"
#include "services/utilities/TextCaseFormat.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::Utilities {

void RegisterServicesTypes(TypeRegistrar& r) {
    using namespace FilteredLogger;

    r.SetModule("Core");
    r.Enum<TargetDirectory>()
        .Value("Global", TargetDirectory::Global)
        .Value("DataPath", TargetDirectory::DataPath)
        .Value("PersistentDataPath", TargetDirectory::PersistentDataPath)
        .Value("Cache", TargetDirectory::Cache)
        .Value("StreamingAssets", TargetDirectory::StreamingAssets);
    r.Enum<TextCaseFormat>()
        .Value("Raw", TextCaseFormat::Raw)
        .Value("UpperCase", TextCaseFormat::UpperCase)
        .Value("LowerCase", TextCaseFormat::LowerCase)
        .Value("SentenceCase", TextCaseFormat::SentenceCase)
        .Value("TitleCase", TextCaseFormat::TitleCase);
    r.Struct<GoogleSheetsCache>()
        .Field("url", &GoogleSheetsCache::url)
        .Field("sheetsNames", &GoogleSheetsCache::sheetsNames)
        .Field("sheetsGuids", &GoogleSheetsCache::sheetsGuids)
        .Field("preferredSheet", &GoogleSheetsCache::preferredSheet);

    r.SetModule("FilteredLogger");
    r.Enum<Severity>()
        .Value("None", Severity::None)
        .Value("Info", Severity::Info)
        .Value("Warning", Severity::Warning)
        .Value("Error", Severity::Error)
        .Value("All", Severity::All);
    r.Class<CategoryConfig>()
        .Field("category", &CategoryConfig::category)
        .Field("logTypeFilter", &CategoryConfig::logTypeFilter)
        .Field("minimumPriority", &CategoryConfig::minimumPriority)
        .Field("readOnlyCategory", &CategoryConfig::readOnlyCategory);
    r.Interface<ILoggerOutputConfig>();
    r.Class<DefaultOutputConfig>().Implements<ILoggerOutputConfig>();
    r.Interface<Output::ILoggerOutput>();
    r.Class<Output::OrvaneOutput>().Implements<Output::ILoggerOutput>();
    r.Class<Output::ConsoleOutput>().Implements<Output::ILoggerOutput>();
}

}  // namespace Palvorn::Utilities
