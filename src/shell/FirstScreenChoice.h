/*
 * Ranks the startup facts: a pending update wins, then collection-point mode, and customer data
 * counts only when neither holds.
 */
#pragma once

// Which screen opens the run, decided once when the main window first shows.
enum class FirstScreen { UpdateSystem, CollectionPointRegistration, CustomerIdentification, SystemTypeMenu };

struct FirstScreenFacts {
    bool updateAvailable = false;
    bool collectionPointMode = false;
    bool collectionPointRegistered = false;
    bool customerDataCollected = false;
};

inline FirstScreen ChooseFirstScreen(const FirstScreenFacts &f)
{
    if (f.updateAvailable)
        return FirstScreen::UpdateSystem;
    // Registration alone decides here: a registered point gets the menu even with
    // customerDataCollected false.
    if (f.collectionPointMode)
        return f.collectionPointRegistered ? FirstScreen::SystemTypeMenu : FirstScreen::CollectionPointRegistration;
    return f.customerDataCollected ? FirstScreen::SystemTypeMenu : FirstScreen::CustomerIdentification;
}
