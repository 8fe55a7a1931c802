package zortest.reflfix.init;

/** A class whose superclass's initialiser exits; asking about it must not initialise either. */
public class ExitsChild extends Exits {
    public ExitsChild() {
        super(1);
    }
}
