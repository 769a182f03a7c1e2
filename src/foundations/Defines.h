#pragma once

// The definitions every part of the game shares: the song records, the obstacle and reward kinds,
// and the configuration.
#include "foundations/Config.h"
#include "foundations/ObstacleGroup.h"
#include "foundations/ObstacleType.h"
#include "foundations/RewardType.h"
#include "foundations/SongData.h"
#include "foundations/SongInfo.h"
