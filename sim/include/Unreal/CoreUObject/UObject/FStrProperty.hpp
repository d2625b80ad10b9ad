#pragma once
// FStrProperty: a member holding an FString. Declared here only, as the host
// declares it: a mod that uses it includes this header.
#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/FString.hpp>

namespace RC::Unreal {

class RC_UE4SS_API FStrProperty : public FProperty {
public:
    static auto StaticClass() -> FFieldClass*;
    auto GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const -> FString override;

protected:
    friend class sim::ObjectRegistry;
    using Super = FProperty;
    using Super::Super;
};

} // namespace RC::Unreal
