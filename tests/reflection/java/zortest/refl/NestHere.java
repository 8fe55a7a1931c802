package zortest.refl;

/** In Nest's package: inherits its package-private members. */
public class NestHere extends Nest {}
