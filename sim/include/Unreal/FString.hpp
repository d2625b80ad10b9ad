#pragma once
#include <Unreal/Core/Containers/FString.hpp>
