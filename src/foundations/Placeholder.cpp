// Keeps the game library non-empty until the first game files land.
