/* The custom-control library: registering records the module it was given. */
static long registered_module;

int BWCCRegister(long module) {
    registered_module = module;
    return 1;
}

long BWCCRegisteredModule(void) { return registered_module; }
