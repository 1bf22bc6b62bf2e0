// Placeholder until the first source file of this folder lands.
