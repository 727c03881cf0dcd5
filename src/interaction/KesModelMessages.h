#pragma once
// The commands and notifications that cross the boundary of a scene's
// transition group: what the group's scenes listen for from an enclosing
// symbol and what they send out to it, as the cause catalogue, the add-event
// menus and the inspector's message editors offer them. The model sits
// below the interaction classes, so these queries over its events live here.

#include "model/KesModel.h"

#include <QtCore/QStringList>

// Distinct names in the order of the model's events: the commands of command
// causes of events whose scene is in the group, and the commands that command
// effects send to symbol layers showing a scene of the group. Empty for nil.
QStringList KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(const KesModel &model, const KesScenePtr &scene);
// Distinct names in the order of the model's events: the notifications that
// notification causes listen for on symbol layers showing a scene of the
// group, and those that notification effects of the group's events send.
// Empty for nil.
QStringList KesAllNotificationsSentOutsideForTransitionGroupOfScene(const KesModel &model, const KesScenePtr &scene);
