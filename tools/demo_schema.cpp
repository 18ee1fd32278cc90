// Placeholder until the demo schema lands.
